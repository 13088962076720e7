#pragma once

// The windows schools' machines have, and the walk of window sizes a screen goes through
// with what it shows open: each screen, dialog and sheet must follow the window as it is
// resized while it stands, not stay as first laid out.

#include "screen_check.h"

#include <functional>
#include <vector>

class QWidget;

namespace veskar::testing {

// A laptop's screen, and a projector's.
inline constexpr ScreenSize kLaptopWindow{1366, 768, "1366x768"};
inline constexpr ScreenSize kProjectorWindow{1280, 720, "1280x720"};

// 1200 x 800 → 400 x 300 → 1200 x 800 → 560 x 800 → 1024 x 420 → 1366 x 768, then the
// projector's 1280 x 720.
std::vector<ScreenSize> resizeWalk();

// Resizes `window` through the walk with what it shows left open, and fails the running
// test with every fault the screen check finds at each step (no picture is written).
// `atEachStep`, when given, runs after each resize, before the check: the screen's own
// steps (a page placed by hand follows the window) and expectations.
void walkThroughSizes(QWidget* window, const QString& screen,
                      const std::function<void(const ScreenSize&)>& atEachStep = {});

} // namespace veskar::testing
