#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace veskar::shell {

inline constexpr QSize kWindowSize{1200, 800};
inline constexpr QSize kWindowMinimumSize{400, 300};
inline constexpr const char* kProductName = "تلمار";

// The rectangle of `size` centred in `available` (it may overhang a small screen).
QRect centredIn(const QSize& size, const QRect& available);

// Where the window stands on a screen whose visible area is `available`, its frame (title
// bar and borders) adding `frame` round it: the rectangle of its inside. It is `size`, or
// as much of it as the visible area holds with the frame (never below `minimum`), and the
// whole window, frame included, is centred in the visible area; on a screen too small even
// for the minimum, the frame's top left corner stays inside the visible area, so that the
// title bar and its buttons can be reached.
QRect windowPlacement(const QSize& size, const QSize& minimum, const QRect& available, const QMargins& frame);

// Prepares the top-level window: normal title bar, out of full screen, not
// maximised or minimised, 1200 x 800 (or what the screen's visible area holds of it)
// centred on the visible area of the screen under the mouse cursor (the primary screen
// when none holds it), minimum 400 x 300, in the taskbar, titled "تلمار"; then shows and
// focuses it.
void initDesktopWindow(QWidget* window);

} // namespace veskar::shell
