/*
 * Recognises the key presses that ask for a menu and picks the screen point it opens at.
 */
#include "kit/ui/menu_key.h"

#include <QKeyEvent>
#include <QWidget>

namespace veskar::kit {

bool isMenuKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Menu) return modifiers == Qt::NoModifier;
  return event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
}

QPoint menuKeyPoint(const QWidget& widget, const QRect& part) {
  const QRect area = part.isEmpty() ? widget.rect() : part.intersected(widget.rect());
  // A part wholly outside the widget intersects to nothing, so the widget's middle serves.
  return widget.mapToGlobal(area.isEmpty() ? widget.rect().center() : area.center());
}

} // namespace veskar::kit
