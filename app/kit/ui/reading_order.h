#pragma once

#include <vector>

class QWidget;

namespace veskar::kit {

// The reading order of a part of a screen: the order of its layouts, which lay a row out
// from its start side (the right in a right-to-left part) and a column from the top, a
// grid or a form row by row; widgets placed by hand come after the laid-out ones, from
// the top and then from the start side. A control is one stop whatever it holds; a
// focusable container (a tappable card) is a stop before what it holds; a scroll area
// that only scrolls what it holds is no stop once it holds one.
struct ReadingOrder {
  // Every widget met, in order: the stops and the parts that hold them. A widget that has
  // the keys and is no stop (a page holding them) is placed by this.
  std::vector<QWidget*> met;
  // The stops, as indices into `met`.
  std::vector<int> stops;

  QWidget* stop(int i) const { return met[static_cast<std::size_t>(stops[static_cast<std::size_t>(i)])]; }
  int count() const { return static_cast<int>(stops.size()); }
  // The stop `widget` is (a control holding it, or its focus proxy's), or -1.
  int stopOf(const QWidget* widget) const;
  // Where `widget` stands in `met`, or -1.
  int placeOf(const QWidget* widget) const;
};

// The stops that take the keys now under `root` (shown, enabled), in reading order; the
// routes and floating widgets over a window are left out of the window's own. A list of
// many items (`markKeysList`) is one stop: only the item the keys are on, or were on last,
// takes part (itself and the controls it holds).
ReadingOrder liveReadingOrder(QWidget* root);
// The same, with every item of a list taking part (where the keys may go when they must
// leave a control).
ReadingOrder liveReadingOrderOfAll(QWidget* root);
// Every stop under `root`, shown or not, each list item included, in reading order (for
// Qt's own chain).
std::vector<QWidget*> allStopsInReadingOrder(QWidget* root);

// Whether `w` is a stop of the keys by its own policy (or through a focus proxy inside it).
bool takesTabStop(const QWidget* w);
// Whether `w` is a control whose inner widgets are its own business.
bool isKeysControl(const QWidget* w);

} // namespace veskar::kit
