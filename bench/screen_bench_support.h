#pragma once

// A themed window for the benchmarks of screens, lists and sheets, and the steps that
// make a change show: the slides of sheets run to their end, the posted layouts and
// deletions delivered, and the window drawn into a picture as it would be on screen.

#include "kit/ui/theme_installer.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <memory>

namespace veskar::bench {

// Whether the run has the widgets application the benchmarks' entry point makes.
inline bool haveWidgets() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A window of the program's light theme, shown at `size`.
inline std::unique_ptr<QFrame> themedWindow(QSize size) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  auto window = std::make_unique<QFrame>();
  window->setObjectName("page");
  window->setAttribute(Qt::WA_StyledBackground);
  window->resize(size);
  window->show();
  QApplication::processEvents();
  return window;
}

// Runs the slides under `root` to their end and delivers what is posted, deletions too.
inline void settleScreen(QWidget* root) {
  for (int round = 0; round < 3; ++round) {
    for (auto* a : root->findChildren<QVariantAnimation*>())
      if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Settles the window and draws it as the screen would show it.
inline void showScreen(QWidget* window) {
  settleScreen(window);
  static QImage frame;
  if (frame.size() != window->size()) frame = QImage(window->size(), QImage::Format_ARGB32_Premultiplied);
  window->render(&frame);
}

// One letter typed into a field, as a key press delivers it.
inline void typeLetter(QLineEdit* field, const QString& letter) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
  QApplication::sendEvent(field, &press);
}

// Backspace in a field.
inline void eraseLetter(QLineEdit* field) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(field, &press);
}

} // namespace veskar::bench
