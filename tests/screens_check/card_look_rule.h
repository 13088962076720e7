#pragma once

// The screen check's rule on cards drawn outside the theme (see card_look_rule.cpp).

#include <QString>

class QWidget;

namespace veskar::testing {

// Why `w` looks like a card of the theme without being one, or empty.
QString cardLookFault(const QWidget* w);

} // namespace veskar::testing
