#pragma once

// Answers the kit's dialogs and sheets the way a user would: finds the open one over
// a window, reads its texts, clicks its buttons by object name or label.
#include "kit/ui/app_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

namespace veskar::testing {

class DialogDriver {
public:
  explicit DialogDriver(QWidget* window) : window_(window) {}

  // The open dialogs and sheets, oldest first (closing ones left out).
  QList<kit::AppDialogRoute*> open() const {
    QList<kit::AppDialogRoute*> routes;
    for (auto* route : window_->findChildren<kit::AppDialogRoute*>(Qt::FindDirectChildrenOnly)) {
      if (route->isVisible() && !route->testAttribute(Qt::WA_TransparentForMouseEvents)) routes << route;
    }
    return routes;
  }
  kit::AppDialogRoute* top() const {
    const auto routes = open();
    return routes.isEmpty() ? nullptr : routes.back();
  }
  int count() const { return static_cast<int>(open().size()); }

  // Every label text of the top dialog, in widget order, one a line.
  QString text() const {
    QStringList lines;
    if (auto* route = top()) {
      for (auto* label : route->panel()->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) lines << label->text();
      }
    }
    return lines.join('\n');
  }
  // The text of one label of the top dialog.
  QString label(const QString& objectName) const {
    auto* route = top();
    auto* l = route ? route->panel()->findChild<QLabel*>(objectName) : nullptr;
    return l ? l->text() : QString();
  }
  QAbstractButton* button(const QString& objectName) const {
    auto* route = top();
    return route ? route->panel()->findChild<QAbstractButton*>(objectName) : nullptr;
  }
  QAbstractButton* buttonWithText(const QString& text) const {
    auto* route = top();
    if (!route) return nullptr;
    for (auto* b : route->panel()->findChildren<QAbstractButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }
  // Clicks a button of the top dialog; false when there is none of that name.
  bool click(const QString& objectName) const { return press(button(objectName)); }
  bool clickText(const QString& text) const { return press(buttonWithText(text)); }
  // Closes the top dialog as a click outside it would.
  bool dismiss() const {
    auto* route = top();
    if (!route) return false;
    route->dismiss();
    settle();
    return true;
  }
  // Takes the top sheet by its handle, drags it `dy` pixels down in a few steps as a
  // pointer goes, and lets go there; false when no sheet is open.
  bool dragDown(int dy) const {
    auto* route = top();
    QWidget* handle = route ? route->panel()->findChild<QWidget*>("appSheetHandle") : nullptr;
    if (handle == nullptr) return false;
    const QPoint from = handle->mapToGlobal(handle->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    for (int step = 1; step <= 4; ++step)
      QTest::mouseMove(handle, handle->mapFromGlobal(from + QPoint(0, dy * step / 4)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(from + QPoint(0, dy)));
    settle();
    return true;
  }
  // Finishes slides and delivers queued work.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
  // Brings every slide of the window to its end (for screenshots).
  void finishAnimations() const {
    for (auto* animation : window_->findChildren<QPropertyAnimation*>()) {
      animation->setCurrentTime(animation->duration());
    }
    settle();
  }

  // What a person does not see whole across in the top dialog, one line each: a widget
  // standing out of its parent at a side (content wider than the part that scrolls it, a
  // row wider than the dialog), the dialog out of its window, or a label or button whose
  // text is wider than itself. Empty when everything shows whole.
  QStringList cutAcross() const {
    QStringList out;
    auto* route = top();
    if (!route) return {QStringLiteral("no dialog")};
    const auto name = [](const QWidget* w) {
      return QString::fromLatin1(w->metaObject()->className()) + "#" + w->objectName();
    };
    const auto outside = [](const QRect& inner, int width) {
      return inner.left() < -1 || inner.right() > width;
    };
    if (outside(route->panel()->geometry(), route->width())) out << "the dialog out of its window";
    for (QWidget* w : route->panel()->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(route->panel()) || qobject_cast<QScrollBar*>(w) || w->width() <= 0) continue;
      if (outside(w->geometry(), w->parentWidget()->width()))
        out << QString("%1 at %2..%3 in a parent %4 wide")
                   .arg(name(w))
                   .arg(w->x())
                   .arg(w->x() + w->width())
                   .arg(w->parentWidget()->width());
      int need = 0;
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
        need = label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
      else if (auto* button = qobject_cast<QAbstractButton*>(w);
               button && QByteArray(button->metaObject()->className()).startsWith('Q'))
        need = button->sizeHint().width();
      if (need > w->width() + 1)
        out << QString("%1 needs %2 px, has %3").arg(name(w)).arg(need).arg(w->width());
    }
    return out;
  }

private:
  static bool press(QAbstractButton* b) {
    if (!b || !b->isEnabled()) return false;
    b->click();
    settle();
    return true;
  }
  QWidget* window_;
};

} // namespace veskar::testing
