#pragma once

// Three rules of the screen check about the height a view is given: a dialog or sheet is
// as tall as what it shows (no line of text in it stands in spare height that nothing
// beside it explains); a part that scrolls never stands in another part that scrolls the
// same way at the same time (two scroll bars, one inside the other); and no widget is
// laid out below its least height (its minimum, or the height its text needs at its
// width): what does not fit scrolls instead. A sheet's list is on view as it opens.

#include "surface_rules.h"

namespace veskar::testing {

// The faults of `window`, one per widget and rule (a fault of the kind the surface rules
// report).
std::vector<SurfaceFault> heightFaults(QWidget* window);

} // namespace veskar::testing
