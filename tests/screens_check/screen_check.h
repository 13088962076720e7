#pragma once

// The check every screen of the screen tests goes through: each window on screen is
// laid out, painted and inspected for text that does not fit, widgets out of reach,
// dialogs wider than the narrowest window, rounded corners Qt draws square, text too
// faint to read, Qt warnings, left-to-right leftovers in Arabic text, busy rings that
// do not turn, names the school typed drawn out of their own order, a dialog opened with
// what it is for out of view, a sheet of the narrow arrangement left open over the wide
// one, and the keys: no Tab stop on what does nothing, every button reached, a dialog's
// Tab chain in reading order.
// With VESKAR_SCREENS_DIR set, the pictures are also written there (scripts/screens.sh).

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QWidget;

namespace veskar::testing {

// A window size a screen is built at, and its part of the screen's name.
struct ScreenSize {
  int width;
  int height;
  const char* name;
  QSize size() const { return {width, height}; }
};

// Every screen is built in a wide desktop window, in the window the program opens at
// and in the smallest window it supports.
inline constexpr ScreenSize kWideWindow{1440, 900, "1440"};
inline constexpr ScreenSize kOpeningWindow{1200, 800, "1200"};
inline constexpr ScreenSize kSmallestWindow{1024, 700, "1024"};

// The windows that give a screen least room: the smallest the program allows, a low wide
// one (a laptop's with the taskbar and a browser's bars), and a narrow tall one in which
// sheets take the whole width. A screen drawn in them must lay nothing out below its least
// height: what does not fit scrolls, once.
inline constexpr ScreenSize kTinyWindow{400, 300, "400x300"};
inline constexpr ScreenSize kLowWideWindow{1024, 420, "1024x420"};
inline constexpr ScreenSize kNarrowTallWindow{560, 800, "560x800"};

// The three windows of least room.
inline std::vector<ScreenSize> leastRoomSizes() {
  return {kTinyWindow, kLowWideWindow, kNarrowTallWindow};
}

// The three desktop windows, then `more` (a screen's own narrow or phone sizes).
inline std::vector<ScreenSize> screenSizes(std::initializer_list<ScreenSize> more = {}) {
  std::vector<ScreenSize> out{kWideWindow, kOpeningWindow, kSmallestWindow};
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// What the check found in the windows on screen, one line per fault naming the screen,
// the widget and the rule. Faults listed as mended elsewhere are left out.
QStringList screenFaults(const QString& screen);

// Fails the running test with every fault of the windows on screen, then writes
// `image` to VESKAR_SCREENS_DIR as `name` when that is set. `window` is checked even
// when it is not shown.
void checkScreen(QWidget* window, const QString& name);
void checkScreen(const QImage& image, const QString& name);

// Fails the running test with every fault of `window` (checked even when it is not
// shown) and of the windows on screen; writes nothing.
void expectNoScreenFaults(QWidget* window, const QString& screen);

// Every fault of one window alone, none left out (for the check's own tests).
QStringList windowFaults(QWidget* window, const QString& screen);

// Qt warnings printed since the last check, and forgetting them.
QStringList takeQtWarnings();

} // namespace veskar::testing
