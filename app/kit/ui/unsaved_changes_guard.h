#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace veskar::kit {

class AppDialogRoute;

// Holds a page while it has unsaved changes. The back action (Alt+Left, the mouse's
// back button, or a call to back()) and closing the window ask confirmDiscardChanges
// first; "البقاء" keeps the page as it is. Inside a dialog or sheet, Escape and a click
// outside ask the same (and "خروج بدون حفظ" runs `onLeave`, or dismisses the dialog
// when there is none).
class UnsavedChangesGuard : public QWidget {
  Q_OBJECT
public:
  // `hasChanges` is read on every back action; `onLeave` leaves the page.
  UnsavedChangesGuard(std::function<bool()> hasChanges, QWidget* child, std::function<void()> onLeave,
                      QWidget* parent = nullptr);
  ~UnsavedChangesGuard() override;

  QWidget* child() const { return child_; }
  // The back action: leaves at once without changes, else asks.
  void back();
  // The question on screen, if any.
  AppDialogRoute* pendingQuestion() const { return question_; }

  // Replaces the yes/no question by the page's own: it is shown over `context` and
  // calls `leave` when the page is to be left.
  using Ask = std::function<AppDialogRoute*(QWidget* context, std::function<void()> leave)>;
  void setAsk(Ask ask) { ask_ = std::move(ask); }
  // While `holds` answers true (work under way that must not be left half done), the page
  // cannot be left: the back action, and inside a dialog Escape and a click outside, do
  // nothing.
  void setHold(std::function<bool()> holds) { holds_ = std::move(holds); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void ask(std::function<void()> leave);
  void watchWindow();
  void guardRoute();
  void leave();

  bool held() const { return holds_ && holds_(); }

  std::function<bool()> hasChanges_;
  std::function<bool()> holds_;
  QWidget* child_;
  std::function<void()> onLeave_;
  Ask ask_;
  QPointer<AppDialogRoute> question_;
  QPointer<QWidget> watchedWindow_;
  QPointer<AppDialogRoute> route_;
  bool closingAllowed_ = false;
};

} // namespace veskar::kit
