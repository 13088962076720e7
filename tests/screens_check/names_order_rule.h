#pragma once

// The screen check's rule on the order of names the school typed (see
// names_order_rule.cpp).

#include <QStringList>

class QWidget;

namespace veskar::testing {

// What `window` (its children too, not its child windows) draws of the names the screens
// are fed (support/drawn_order.h) out of their own order, one line per name, or none.
QStringList namesOrderFaults(QWidget* window);

} // namespace veskar::testing
