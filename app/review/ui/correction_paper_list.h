#pragma once

#include "correction/correction_state.h"
#include "correction/paper_list_rules.h"

#include <QAbstractListModel>
#include <QFrame>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;

namespace veskar::kit {
class LineClampLabel;
}

namespace veskar::review {

class PaperCardDelegate;

// The cards of the paper list as rows of a model: each row is an entry (its index in
// the session's papers and the paper).
class PaperListModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role { IndexRole = Qt::UserRole + 1, SeatRole, SelectedRole };
  using QAbstractListModel::QAbstractListModel;
  void setEntries(correction::PaperList papers, std::vector<correction::PaperEntry> entries,
                  const correction::SeatByStudentId* seats, int selectedIndex);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const veskar::model::ScannedPaper* paperAt(int row) const;
  int paperIndexAt(int row) const;
  int rowOfPaper(int paperIndex) const;
  // The key sheet listed among the cards (it is never deleted from the list): its index
  // in the session's papers, -1 when none is.
  void setKeyIndex(int paperIndex) { keyIndex_ = paperIndex; }
  bool isKeyRow(int row) const { return keyIndex_ >= 0 && paperIndexAt(row) == keyIndex_; }

private:
  correction::PaperList papers_; // keeps the entries' papers alive
  std::vector<correction::PaperEntry> entries_;
  correction::SeatByStudentId seats_;
  int selected_ = -1;
  int keyIndex_ = -1;
};

// The list of a correction's papers: the pinned key sheet, a count line with search,
// a filter menu with counts and one card per paper by urgency. Selecting and deleting
// are callbacks with the paper's index in the session's papers. A model/view list:
// a state change updates the rows; selection and scroll position stay. It stands on
// the theme's surface colour, which it paints itself. In a list too low to show a card
// below its pinned block, count line and filter (a sheet in the smallest window), the key
// sheet's card leaves its block and leads the cards, so that they are on view.
class CorrectionPaperList : public QFrame {
  Q_OBJECT
public:
  struct Callbacks {
    std::function<void(int)> onSelect;
    std::function<void(int)> onDelete;
  };
  CorrectionPaperList(Callbacks callbacks, bool compact = false, QWidget* parent = nullptr);

  void setPapers(correction::PaperList papers, int selectedIndex, correction::SeatByStudentId seats);

  correction::PaperFilter filter() const { return filter_; }
  void setFilter(correction::PaperFilter filter);
  void openSearch();
  void closeSearch();
  void setQuery(const QString& query);
  bool searchOpen() const { return searchOpen_; }

  QString countText() const;
  QListView* view() const { return view_; }
  PaperCardDelegate* cardDelegate() const { return delegate_; }
  PaperListModel* model() const { return model_; }
  QComboBox* filterMenu() const { return filterMenu_; }
  QWidget* pinnedBlock() const { return pinned_; }
  // Whether the key sheet's card leads the cards instead of standing in its block.
  bool keyAmongCards() const { return keyAmongCards_; }
  QLabel* emptyText() const { return empty_; }

  static QString filterLabel(correction::PaperFilter filter);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void rebuild();
  bool keyFitsAboveCards() const;
  void rebuildFilterMenu();
  void askDelete(int paperIndex);

  Callbacks callbacks_;
  correction::PaperList papers_;
  int selectedIndex_ = 0;
  correction::SeatByStudentId seats_;
  correction::PaperFilter filter_ = correction::PaperFilter::all;
  bool searchOpen_ = false;
  std::string query_;
  bool updating_ = false;
  bool keyAmongCards_ = false;

  QWidget* pinned_;
  PaperListModel* pinnedModel_;
  QListView* pinnedView_;
  QStackedWidget* toolbar_;
  kit::LineClampLabel* count_;
  QLineEdit* search_;
  QFrame* filterBox_;
  QWidget* filterWrap_;
  QComboBox* filterMenu_;
  QStackedWidget* body_;
  QListView* view_;
  PaperCardDelegate* delegate_ = nullptr;
  PaperListModel* model_;
  QLabel* empty_;
};

} // namespace veskar::review
