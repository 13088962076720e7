#pragma once

// The screen check's rule on text cut short while its box has room for it whole (see
// cut_short_rule.cpp).

#include <QString>

class QWidget;

namespace veskar::testing {

// Why the one-line text `w` shows is cut with "…" though the whole text (its tooltip)
// fits the width it is laid out in, or empty.
QString cutShortFault(const QWidget* w);

} // namespace veskar::testing
