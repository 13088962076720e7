#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace veskar::shell {

inline constexpr QSize kWindowSize{1200, 800};
inline constexpr QSize kWindowMinimumSize{400, 300};
inline constexpr const char* kProductName = "تلمار";

// The rectangle of `size` centred in `available` (it may overhang a small screen).
QRect centredIn(const QSize& size, const QRect& available);

// Prepares the top-level window: normal title bar, out of full screen, not
// maximised or minimised, 1200 x 800 centred on the visible area of the screen
// under the mouse cursor (the primary screen when none holds it), minimum
// 400 x 300, in the taskbar, titled "تلمار"; then shows and focuses it.
void initDesktopWindow(QWidget* window);

} // namespace veskar::shell
