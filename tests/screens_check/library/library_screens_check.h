#pragma once

#include "library_ui_fixture.h"
#include "screen_check.h"

namespace veskar::library::testing {

// The window as the user sees it (written out as PNG when asked for), checked.
inline QImage libraryScreensCheck(QWidget* window, const QString& name) {
  const QImage image = screenshot(window, name);
  QString screen = name;
  if (screen.endsWith(".png")) screen.chop(4);
  veskar::testing::expectNoScreenFaults(window, screen);
  return image;
}

} // namespace veskar::library::testing
