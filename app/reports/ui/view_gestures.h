#pragma once

#include <optional>

class QKeyEvent;
class QScrollArea;
class QWheelEvent;

namespace veskar::reports {

// Lets the user move the content of a scroll area by dragging it with the mouse.
void installDragToPan(QScrollArea* area);

// The zoom step a preview takes for Ctrl and the wheel (in 1.25, out 0.8) or Ctrl and
// +/- ; none for any other wheel turn or key.
std::optional<double> zoomFactorAskedBy(const QWheelEvent* event);
std::optional<double> zoomFactorAskedBy(const QKeyEvent* event);

} // namespace veskar::reports
