#pragma once

// The screen check's rule on rounded corners asked of a style sheet (see radius_rule.cpp).

#include <QString>

class QWidget;

namespace veskar::testing {

// Why the corners the style sheets in force round on `w` come out square, or empty: Qt
// draws both corners of a side square when their radii together are longer than that
// side (a radius above half a button's height gives a button with square corners).
QString radiusFault(const QWidget* w);

} // namespace veskar::testing
