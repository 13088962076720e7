#pragma once

#include <QPoint>
#include <QRect>

class QKeyEvent;
class QWidget;

namespace veskar::kit {

// The keys that open the menu of what holds the keys, as a right click or a long press
// opens it: the Menu key, and Shift+F10. Every tile and row with a menu answers both.
bool isMenuKey(const QKeyEvent& event);

// Where a menu opened by keys stands, on the screen: the middle of `part` of `widget` (all
// of it when `part` is empty), as a right click there would have put it.
QPoint menuKeyPoint(const QWidget& widget, const QRect& part = {});

} // namespace veskar::kit
