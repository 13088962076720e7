#pragma once

// Rules of the screen check about the colours of a screen: a scroll area shows the
// surface under it, never the page colour where it stands on a surface; no status colour
// of the theme that is not in force (its success, warning or error shade) appears on the
// screen; and a stated signal colour keeps itself on rings, tints and marks, where it is
// not drawn in the darker (or lighter) shade its words take. The theme's own marks (its
// accent, error and status colours) are judged against the colours the design states for
// them, whatever the theme holds.

#include <QImage>
#include <QString>

#include <vector>

class QWidget;

namespace veskar::testing {

struct SurfaceFault {
  const QWidget* widget;
  const char* rule;
  QString why;
};

// The faults of `window`, painted as `picture` at one device pixel per pixel, under the
// theme installed now.
std::vector<SurfaceFault> surfaceFaults(QWidget* window, const QImage& picture);

} // namespace veskar::testing
