#pragma once

// Two rules of the screen check about the colours a screen stands on: a scroll area
// shows the surface under it, never the page colour where it stands on a surface; and
// no status colour of the theme that is not in force (its success, warning or error
// shade) appears on the screen.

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
