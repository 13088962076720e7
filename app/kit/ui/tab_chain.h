#pragma once

#include <vector>

class QWidget;

namespace veskar::kit {

// Chaining Tab stops by hand, for parts of a screen made after what follows them.

// The widgets Tab stops at in `view`: itself and its descendants, in their order.
std::vector<QWidget*> tabStopsOf(QWidget* view);

// The nearest widget before `widget` in its window's Tab order that Tab stops at, out of
// `widget` and out of `besides` (none: any); none when there is no other.
QWidget* tabStopBefore(QWidget* widget, const QWidget* besides = nullptr);

// Puts `stops` in their order into the Tab order right after `after` (none: where the
// first of them is).
void chainTabStops(QWidget* after, const std::vector<QWidget*>& stops);

// Puts the Tab stops of `part`, a part of a screen made again after what follows it, right
// before `next` in the Tab order, so that Tab keeps the screen's reading order.
void placeTabStopsBefore(QWidget* part, QWidget* next);

} // namespace veskar::kit
