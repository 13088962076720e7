#include "shell/ui/desktop_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace veskar::shell {

QRect centredIn(const QSize& size, const QRect& available) {
  QRect rect(QPoint(0, 0), size);
  rect.moveCenter(available.center());
  return rect;
}

void initDesktopWindow(QWidget* window) {
  window->setWindowFlags((window->windowFlags() & ~Qt::FramelessWindowHint & ~Qt::Tool) | Qt::Window |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint);
  window->setWindowState(window->windowState() &
                         ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
  window->resize(kWindowSize);

  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) window->move(centredIn(kWindowSize, screen->availableGeometry()).topLeft());

  window->setMinimumSize(kWindowMinimumSize);
  window->setWindowTitle(QString::fromUtf8(kProductName));
  window->show();
  window->raise();
  window->activateWindow();
}

} // namespace veskar::shell
