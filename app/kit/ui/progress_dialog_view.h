#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace veskar::kit {

// The body of a dialog that shows long work: a title, a line of text, a bar (with the
// percentage beside it when asked) and "إلغاء", which on a click turns into a disabled
// "جارٍ الإلغاء…" and calls `onCancel`. Its objectNames are `names` followed by "Dialog",
// "Title", "Text", "Bar", "Percent" and "Cancel" (e.g. "exportProgressBar").
class ProgressDialogView : public QFrame {
  Q_OBJECT
public:
  struct Look {
    QString title;
    QString names;
    bool percent = false;
  };
  ProgressDialogView(const Look& look, std::function<void()> onCancel, QWidget* parent = nullptr);

  void setText(const QString& text);
  // The bar filled by `done` of `total` (empty while `total` is below one).
  void setFraction(int done, int total);
  // The bar moving without an end: how much is left is not known yet.
  void setBusy();
  // The cancel button as after a click.
  void showCancelling();
  // 360 px across where the window leaves room for it; on a narrower window the text
  // wraps and the bar shortens.
  QSize sizeHint() const override;

private:
  QLabel* text_;
  QProgressBar* bar_;
  QLabel* percent_ = nullptr;
  QPushButton* cancel_;
  std::function<void()> onCancel_;
};

} // namespace veskar::kit
