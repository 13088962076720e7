#pragma once

// The plain steps of the program's start, shared by the Linux start and the Windows
// layer: the arguments handed to the application, the main window's first rectangle
// and the title-bar choice for the system's theme setting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::host {

// The main window's title, place and size when it is created, in logical pixels
// (96 DPI).
inline constexpr const char* kWindowTitle = "تلمار";
inline constexpr int kWindowX = 10;
inline constexpr int kWindowY = 10;
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The main window's first rectangle in physical pixels on a monitor of `dpi` dots per
// inch: every measure scaled by dpi / 96 and truncated toward zero.
WindowRect windowRectForDpi(int dpi);

// The UTF-8 form of a UTF-16 text (a Windows argument); a text holding a surrogate
// without its partner is not a text and gives "".
std::string wideToUtf8(std::u16string_view text);

// The arguments after the program name, in order, each as UTF-8 text; one that is not
// well-formed UTF-8 gives "". No arguments (or none at all, not even the program name)
// give an empty list.
std::vector<std::string> collectArguments(int argc, const char* const* argv);

enum class TitleBarChoice { dark, light, unchanged };

// The title bar for the system's "apps use light theme" value: 0 dark, any other value
// light; none (missing, or not a 32-bit number) leaves the title bar as it is.
TitleBarChoice titleBarChoice(std::optional<std::uint32_t> appsUseLightTheme);

// The window messages after which the title bar is chosen again.
enum class ThemeMessage { colorizationChanged, settingChanged, other };

// Whether a window message announces a change of the light/dark setting: a change of
// the colourisation colour, or a change of settings naming "ImmersiveColorSet" (what
// Windows sends when the user switches apps between light and dark). `setting` is the
// name a settings change carries (empty when it carries none).
bool announcesThemeChange(ThemeMessage message, std::u16string_view setting);

} // namespace veskar::host
