#pragma once

// The screen check's rule on busy rings: a small arc drawn about the middle of its box
// (a spinner, in a widget's own painting, a button's icon or a label's picture) turns.

#include <QString>

#include <vector>

class QImage;
class QWidget;

namespace veskar::testing {

struct RingFault {
  const QWidget* widget;
  QString why;
};

// Whether `picture` shows an arc of a ring about its middle, and not the whole ring: a
// thin band at one distance from the middle holds nearly all its ink (the pixels well
// apart from its ground, its most frequent pixel), in one unbroken run of angles of more
// than a few degrees and less than the whole turn. Its box is square, 12 to 64 pixels
// across: a smaller mark is a dot, a larger ring a figure (a share shown as an arc).
bool showsArc(const QImage& picture);

// Every ring of `window` that shows the same 300 ms later by the clocks of the window's
// animations that turn over and over (the rings' own), which are put back afterwards.
std::vector<RingFault> stillRingFaults(QWidget* window);

} // namespace veskar::testing
