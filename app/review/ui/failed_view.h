#pragma once

#include "kit/ui/busy_ring.h"
#include "model/scan/processing_error.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace veskar::review {

// Replaces a paper's image and reads it again; answers true when that succeeded.
using RescanFn = std::function<void(std::function<void(bool)> done)>;

// Shown in place of a page that cannot be shown: why the page could not be read and a
// button that rescans this one paper. The button works once at a time: while the
// rescan runs it is disabled and reads "جارٍ إعادة المسح…"; a failed rescan shows the
// refusal "تعذّر إعادة مسح الورقة — جرّب صورة أوضح".
class FailedView : public QWidget {
  Q_OBJECT
public:
  static inline const QString kTitle = QStringLiteral("تعذّرت معالجة هذه الورقة");
  static inline const QString kButton = QStringLiteral("أعد مسح هذه الورقة فقط");
  static inline const QString kBusy = QStringLiteral("جارٍ إعادة المسح…");
  static inline const QString kRefusal = QStringLiteral("تعذّر إعادة مسح الورقة — جرّب صورة أوضح");

  FailedView(std::vector<model::ProcessingError> errors, int marksFound, RescanFn onRescan,
             QWidget* parent = nullptr);

  // The lines under the title: the registration-mark line alone, or up to three bullets.
  static QStringList reasonLines(const std::vector<model::ProcessingError>& errors, int marksFound);

  bool isBusy() const { return busy_; }
  QPushButton* rescanButton() const { return button_; }

private:
  void rescan();
  void setBusy(bool busy);

  RescanFn onRescan_;
  bool busy_ = false;
  QPushButton* button_;
  kit::BusyRing* ring_;
};

} // namespace veskar::review
