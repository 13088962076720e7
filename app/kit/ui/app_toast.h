#pragma once

#include "core/services/one_shot_timer.h"
#include "kit/color_scheme.h"
#include "kit/ui/app_icons.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace veskar::kit {

class LineClampLabel;

enum class ToastKind { error, warning, success, info, action };

// Colour, symbol and time on screen of each kind of toast (fixed, whatever the theme).
struct ToastStyle {
  Argb color;
  AppIcon icon;
  int durationMs;
};
const ToastStyle& toastStyle(ToastKind kind);

// Short messages in a coloured box at the top of the main window. One at a time: a
// new toast replaces the one on screen at once. Toasts asked for while there is no
// main window are dropped.
//
// An action toast's link is reached by keys at once: the first Tab pressed in the window
// while it stands (outside a dialog) goes to the link, and from there Tab and Shift+Tab
// go on from the control that had the keys. While the link has the keys the toast stays
// past its time, and goes once they leave it.
class AppToast {
public:
  static void showError(const QString& message);
  static void showWarning(const QString& message);
  static void showSuccess(const QString& message);
  static void showInfo(const QString& message);
  // `actionLabel` is shown as a link after the message only when both it and
  // `onAction` are given.
  static void showAction(const QString& message, const QString& actionLabel, std::function<void()> onAction);

  // The main window that toasts appear in (none: toasts are dropped).
  static void setHost(QWidget* window);
  static QWidget* host();
  // Where dismissal timers come from; an empty factory restores the event loop's timers.
  // The toast on screen, if any, is dismissed.
  static void setTimerFactory(OneShotTimerFactory factory);
  // The toast on screen, or none.
  static QFrame* current();

private:
  friend class ToastView;
  static void show(const QString& message, ToastKind kind, const QString& actionLabel, int durationMs,
                   std::function<void()> onAction);
  static void dismiss();
  // A click on a toast dismisses it only while it is the one on screen.
  static void dismissIfCurrent(const QFrame* toast);
  // Its time is up: it goes, unless the keys are on it.
  static void expire();
};

// The box of one toast (objectName "appToast"; children "appToastIcon", "appToastMessage",
// "appToastAction", "appToastClose").
class ToastView : public QFrame {
  Q_OBJECT
public:
  static constexpr int kMaxWidth = 560;
  static constexpr int kMaxLines = 3;

  ToastView(QWidget* host, const QString& message, ToastKind kind, const QString& actionLabel,
            std::function<void()> onAction);
  ToastKind kind() const { return kind_; }
  void place();
  // Whether its link has the keys.
  bool holdsKeys() const;
  // Its time is up while it holds the keys: it goes as they leave.
  void setExpired() { expired_ = true; }
  // Gives the keys it holds back to the control they came from.
  void giveBackKeys();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool takesFirstTab(QObject* watched, QEvent* event);
  bool keysOnLink(QEvent* event);

  ToastKind kind_;
  QLabel* icon_;
  LineClampLabel* message_;
  QPushButton* action_ = nullptr;
  QLabel* close_;
  std::function<void()> onAction_;
  QPointer<QWidget> keysFrom_; // the control the first Tab was pressed on
  bool tabTaken_ = false;
  bool expired_ = false;
};

} // namespace veskar::kit
