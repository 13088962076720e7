#pragma once

// Two rules of the screen check about what a dialog, a sheet or a page laid over the
// screen shows: what it is for is on view as it opens (its title, the field that takes the
// keys, the progress of what it runs), not scrolled out of view; and over a window wide
// enough for the wide arrangement, it does not show what the screen under it shows by
// itself (a sheet of the narrow arrangement left open after the window widened).

#include "surface_rules.h"

#include <vector>

class QWidget;

namespace veskar::testing {

// The faults of `window`, one per widget and rule (a fault of the kind the surface rules
// report).
std::vector<SurfaceFault> viewFaults(QWidget* window);

} // namespace veskar::testing
