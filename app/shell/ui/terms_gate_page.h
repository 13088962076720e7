#pragma once

#include "core/services/process_exit.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;

namespace veskar::shell {

class TermsService;

// The privacy policy and the terms of use on one page. Unless view-only, the user
// may accept only after scrolling the documents to their end (within 24 px) and
// ticking the consent box; the acceptance is stored once through TermsService and
// then the on-accepted action runs. Refusing ends the program with code 0 and
// stores nothing. View-only, it shows a single "إغلاق" button.
class TermsGatePage : public QWidget {
  Q_OBJECT
public:
  static constexpr int kEndSlack = 24;

  struct Params {
    std::function<void()> onAccepted; // first run: closes the gate
    bool viewOnly = false;
    TermsService* terms = nullptr; // none: TermsService::instance()
    ExitFunction exit = exitProcess;
    std::function<void()> onClose; // view-only "إغلاق"
  };

  explicit TermsGatePage(Params params, QWidget* parent = nullptr);

  bool reachedEnd() const { return reachedEnd_; }
  bool agreed() const { return agreed_; }
  bool saving() const { return saving_; }
  QScrollArea* documents() const { return documents_; }

  // The scroll of the whole page: it scrolls only in a window too low for the page with
  // a documents card of its least height, and then the documents scroll with the page.
  QScrollArea* page() const { return page_; }

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The scroll keys given to the documents card; false for any other key.
  bool scrollDocuments(const QKeyEvent& key);
  void onScroll();
  void judgeEnd();
  bool endOnView() const;
  bool fitToWindow();
  int leastHeightBesideDocuments(int width) const;
  void accept();
  void refresh();

  Params params_;
  bool agreed_ = false;
  bool reachedEnd_ = false;
  bool saving_ = false;
  bool firstFrameChecked_ = false;
  bool judgePending_ = false;

  QScrollArea* page_ = nullptr;
  QWidget* column_ = nullptr;
  QScrollArea* documents_ = nullptr;
  bool withPage_ = false; // the documents stand whole and scroll with the page
  QLabel* hint_ = nullptr;
  QWidget* consentRow_ = nullptr;
  QCheckBox* consent_ = nullptr;
  QLabel* consentText_ = nullptr;
  QPushButton* refuse_ = nullptr;
  QPushButton* acceptButton_ = nullptr;
  QWidget* acceptSpinner_ = nullptr;
};

} // namespace veskar::shell
