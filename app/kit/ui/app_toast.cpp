#include "kit/ui/app_toast.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/line_clamp_label.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace veskar::kit {
namespace {

struct ToastState {
  QPointer<QWidget> host;
  QPointer<ToastView> current;
  std::unique_ptr<OneShotTimer> timer;
  std::unique_ptr<OneShotTimer> retired;
  OneShotTimerFactory factory;
};

ToastState& state() {
  static ToastState s;
  return s;
}

std::unique_ptr<OneShotTimer> newTimer() {
  auto& s = state();
  return s.factory ? s.factory() : makeQtOneShotTimer();
}

constexpr int kEdge = 16;
constexpr int kTop = 12;
constexpr int kPadStart = 12; // right side, where the row starts
constexpr int kPadEnd = 16;   // left side
constexpr int kPadVertical = 12;
constexpr int kIcon = 20;
constexpr int kIconGap = 10;
constexpr int kLinkGap = 4;
constexpr int kCloseGap = 8;
constexpr int kClose = 16;

} // namespace

const ToastStyle& toastStyle(ToastKind kind) {
  static const ToastStyle styles[] = {
      {0xFFB91C1C, AppIcon::error, 5000},       {0xFFB45309, AppIcon::warningAmber, 4000},
      {0xFF15803D, AppIcon::checkCircle, 3000}, {0xFF2563EB, AppIcon::info, 3000},
      {0xFF2563EB, AppIcon::undo, 8000},
  };
  return styles[static_cast<int>(kind)];
}

void AppToast::showError(const QString& m) {
  show(m, ToastKind::error, {}, toastStyle(ToastKind::error).durationMs, {});
}
void AppToast::showWarning(const QString& m) {
  show(m, ToastKind::warning, {}, toastStyle(ToastKind::warning).durationMs, {});
}
void AppToast::showSuccess(const QString& m) {
  show(m, ToastKind::success, {}, toastStyle(ToastKind::success).durationMs, {});
}
void AppToast::showInfo(const QString& m) {
  show(m, ToastKind::info, {}, toastStyle(ToastKind::info).durationMs, {});
}
void AppToast::showAction(const QString& m, const QString& actionLabel, std::function<void()> onAction) {
  show(m, ToastKind::action, actionLabel, toastStyle(ToastKind::action).durationMs, std::move(onAction));
}

void AppToast::setHost(QWidget* window) {
  state().host = window;
}
QWidget* AppToast::host() {
  return state().host;
}
void AppToast::setTimerFactory(OneShotTimerFactory factory) {
  // Timers of the old source go with the toast they would have dismissed.
  dismiss();
  auto& s = state();
  s.retired.reset();
  s.factory = std::move(factory);
}
QFrame* AppToast::current() {
  return state().current;
}

void AppToast::show(const QString& message, ToastKind kind, const QString& actionLabel, int durationMs,
                    std::function<void()> onAction) {
  auto& s = state();
  if (s.host.isNull()) return; // no screen yet (or any more): dropped
  dismiss();
  auto* view = new ToastView(s.host, message, kind, actionLabel, std::move(onAction));
  s.current = view;
  view->place();
  view->show();
  view->raise(); // above the page and any dialog open now
  s.timer = newTimer();
  s.timer->start(durationMs, [] { expire(); });
}

void AppToast::expire() {
  auto& s = state();
  if (s.current && s.current->holdsKeys()) {
    s.current->setExpired();
    return;
  }
  dismiss();
}

void AppToast::dismiss() {
  auto& s = state();
  if (s.timer) {
    s.timer->cancel();
    // The timer may be the caller: keep it until the next dismissal.
    s.retired = std::move(s.timer);
  }
  if (ToastView* view = s.current) {
    s.current = nullptr;
    view->giveBackKeys();
    view->hide();
    view->deleteLater();
  }
}

void AppToast::dismissIfCurrent(const QFrame* toast) {
  if (toast != nullptr && toast == state().current) dismiss();
}

ToastView::ToastView(QWidget* host, const QString& message, ToastKind kind, const QString& actionLabel,
                     std::function<void()> onAction)
    : QFrame(host), kind_(kind), onAction_(std::move(onAction)) {
  setObjectName("appToast");
  setProperty("kind", static_cast<int>(kind));
  setLayoutDirection(Qt::RightToLeft);
  setAttribute(Qt::WA_StyledBackground);
  const ToastStyle& style = toastStyle(kind);
  // The toast's colours are its kind's, the same in both themes.
  setStyleSheet(QString("QFrame#appToast { background-color: %1; border-radius: 12px; border: none; }"
                        "QFrame#appToast * { color: #FFFFFFFF; background: transparent; }"
                        "QPushButton#appToastAction { font-size: 13px; font-weight: 800; "
                        "text-decoration: underline; padding: 4px 8px; border-radius: 8px; border: none; }"
                        "QPushButton#appToastAction:hover { background-color: #26FFFFFF; }"
                        "QPushButton#appToastAction:focus { border: 2px solid #FFFFFFFF; padding: 2px 6px; }")
                    .arg(cssColor(style.color)));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, 3);
  shadow->setColor(QColor(0, 0, 0, 70));
  setGraphicsEffect(shadow);

  icon_ = new QLabel(this);
  icon_->setObjectName("appToastIcon");
  icon_->setPixmap(appIcon(style.icon, Qt::white).pixmap(QSize(kIcon, kIcon), devicePixelRatioF()));
  icon_->setFixedSize(kIcon, kIcon);

  message_ = new LineClampLabel(message, kMaxLines, this);
  message_->setObjectName("appToastMessage");
  QFont f = AppTheme::current().font(TextStyle::bodyMedium);
  f.setPixelSize(13);
  f.setWeight(QFont::DemiBold);
  message_->setFont(f);
  QPalette pal = message_->palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  message_->setPalette(pal);

  if (!actionLabel.isEmpty() && onAction_) {
    action_ = new QPushButton(actionLabel, this);
    action_->setObjectName("appToastAction");
    action_->setCursor(Qt::PointingHandCursor);
    action_->setFlat(true);
    QFont af = f;
    af.setWeight(QFont::ExtraBold);
    af.setUnderline(true);
    action_->setFont(af);
    connect(action_, &QPushButton::clicked, this, [this] {
      auto run = onAction_;
      AppToast::dismissIfCurrent(this);
      if (run) run(); // runs even when this toast had been replaced meanwhile
    });
    action_->installEventFilter(this);
    // The first Tab of the window, wherever it is pressed.
    qApp->installEventFilter(this);
  }

  close_ = new QLabel(this);
  close_->setObjectName("appToastClose");
  close_->setPixmap(
      appIcon(AppIcon::close, QColor(255, 255, 255, 191)).pixmap(QSize(kClose, kClose), devicePixelRatioF()));
  close_->setFixedSize(kClose, kClose);

  host->installEventFilter(this);
}

void ToastView::place() {
  QWidget* host = parentWidget();
  const int maxWidth = std::max(0, std::min(kMaxWidth, host->width() - 2 * kEdge));
  const int linkWidth = action_ ? action_->sizeHint().width() : 0;
  const int fixed =
      kPadStart + kIcon + kIconGap + (action_ ? kLinkGap + linkWidth : 0) + kCloseGap + kClose + kPadEnd;
  const int textWidth = std::max(0, std::min(message_->naturalWidth(), maxWidth - fixed));
  const int textHeight = message_->heightForWidth(textWidth);
  const int rowHeight = std::max({textHeight, kIcon, action_ ? action_->sizeHint().height() : 0});
  const int w = fixed + textWidth;
  const int h = rowHeight + 2 * kPadVertical;
  setGeometry((host->width() - w) / 2, kTop, w, h);

  // The row starts at the right edge.
  int right = w - kPadStart;
  const auto centreY = [&](int itemHeight) { return kPadVertical + (rowHeight - itemHeight) / 2; };
  icon_->move(right - kIcon, centreY(kIcon));
  right -= kIcon + kIconGap;
  message_->setGeometry(right - textWidth, centreY(textHeight), textWidth, textHeight);
  right -= textWidth;
  if (action_) {
    right -= kLinkGap;
    const QSize s = action_->sizeHint();
    action_->setGeometry(right - s.width(), centreY(s.height()), s.width(), s.height());
    right -= s.width();
  }
  right -= kCloseGap;
  close_->move(right - kClose, centreY(kClose));
}

void ToastView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    AppToast::dismissIfCurrent(this);
  }
}

bool ToastView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  if (action_ != nullptr && watched == action_ && keysOnLink(event)) return true;
  if (takesFirstTab(watched, event)) return true;
  return QFrame::eventFilter(watched, event);
}

bool ToastView::holdsKeys() const {
  return action_ != nullptr && action_->hasFocus();
}

void ToastView::giveBackKeys() {
  if (!holdsKeys()) return;
  if (keysFrom_ && keysFrom_->isVisible() && keysFrom_->isEnabled()) {
    keysFrom_->setFocus(Qt::OtherFocusReason);
  } else {
    action_->clearFocus();
  }
}

bool ToastView::takesFirstTab(QObject* watched, QEvent* event) {
  if (tabTaken_ || action_ == nullptr || event->type() != QEvent::KeyPress || !isVisible()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QWidget* focus = QApplication::focusWidget();
  // Once, for the key the control with the keys is given (not again as it goes up to its
  // parents), in the toast's window and not inside a dialog open over it.
  if (focus == nullptr || watched != focus || !parentWidget()->isAncestorOf(focus) || isAncestorOf(focus))
    return false;
  for (QWidget* up = focus; up != nullptr; up = up->parentWidget())
    if (qobject_cast<AppDialogRoute*>(up) != nullptr) return false;
  tabTaken_ = true;
  keysFrom_ = focus;
  action_->setFocus(Qt::TabFocusReason);
  return true;
}

bool ToastView::keysOnLink(QEvent* event) {
  if (event->type() == QEvent::FocusOut && expired_) {
    // Its time was up while the keys were on it: it goes now they have left.
    QTimer::singleShot(0, this, [this] { AppToast::dismissIfCurrent(this); });
    return false;
  }
  if (event->type() != QEvent::KeyPress || !keysFrom_) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  const bool back =
      key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
  const bool on = key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
  if (!back && !on) return false;
  // Tab and Shift+Tab go on from the control the keys came from: back to it, or past it.
  QPointer<QWidget> from = keysFrom_;
  from->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  if (on && from) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(from, &tab);
  }
  return true;
}

} // namespace veskar::kit
