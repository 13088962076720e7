#include "shell/ui/desktop_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace veskar::shell {

QRect centredIn(const QSize& size, const QRect& available) {
  QRect rect(QPoint(0, 0), size);
  rect.moveCenter(available.center());
  return rect;
}

QRect windowPlacement(const QSize& size, const QSize& minimum, const QRect& available,
                      const QMargins& frame) {
  const QSize around(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize inside = size.boundedTo(available.size() - around).expandedTo(minimum);
  QRect outer = centredIn(inside + around, available);
  outer.moveTo(std::max(outer.x(), available.x()), std::max(outer.y(), available.y()));
  return outer.marginsRemoved(frame);
}

namespace {

QScreen* screenUnderCursor() {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The frame the window system puts round `window`, as far as it is known yet (none before
// the window exists on some systems).
QMargins frameOf(QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

void place(QWidget* window, QScreen* screen) {
  const QMargins frame = frameOf(window);
  const QRect inside = windowPlacement(kWindowSize, kWindowMinimumSize, screen->availableGeometry(), frame);
  window->resize(inside.size());
  // A window's position is that of its frame.
  window->move(inside.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace

void initDesktopWindow(QWidget* window) {
  window->setWindowFlags((window->windowFlags() & ~Qt::FramelessWindowHint & ~Qt::Tool) | Qt::Window |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint);
  window->setWindowState(window->windowState() &
                         ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
  window->setMinimumSize(kWindowMinimumSize);
  window->resize(kWindowSize);
  // Made now, so that the frame it gets is known where the system tells it before showing.
  window->winId();
  QScreen* screen = screenUnderCursor();
  if (screen != nullptr) place(window, screen);

  window->setWindowTitle(QString::fromUtf8(kProductName));
  window->show();
  window->raise();
  window->activateWindow();
  // Where the system tells the frame only once the window is shown, the window is placed
  // again with it if its frame stands off the visible area.
  if (screen != nullptr) {
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), screen = QPointer<QScreen>(screen)] {
      if (!window || !screen || !window->isVisible() || window->windowState() != Qt::WindowNoState) return;
      if (!screen->availableGeometry().contains(window->frameGeometry())) place(window, screen);
    });
  }
}

} // namespace veskar::shell
