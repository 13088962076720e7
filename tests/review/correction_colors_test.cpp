// The correction views' signal colours in the shade of each theme: text and meaningful
// icons in them read on the views' surfaces and on the signal's own faint tint.
#include "review/correction_colors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskar::review;
using veskar::kit::contrastRatio;
using veskar::kit::textOnFill;

namespace {

// `top` at `opacity` over the opaque `below`.
Argb correctionColorsTestOver(Argb top, double opacity, Argb below) {
  Argb out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const double a = (top >> shift) & 0xFFu;
    const double b = (below >> shift) & 0xFFu;
    out |= static_cast<Argb>(std::lround(a * opacity + b * (1 - opacity))) << shift;
  }
  return out;
}

const Argb kCorrectionSignals[] = {
    colors::accent, colors::success,  colors::danger,    colors::warning,   colors::muted,
    colors::slate,  colors::red,      colors::red700,    colors::green,     colors::green700,
    colors::grey,   colors::orange,   colors::orange700, colors::orange800, colors::deepOrange,
    colors::amber,  colors::amber800, colors::teal,      colors::purple,    colors::indigo,
    colors::blue,   colors::blue700,  colors::blueGrey,
};

} // namespace

TEST(CorrectionColors, EverySignalHasAShadeThatReadsInEachTheme) {
  struct Theme {
    Brightness brightness;
    Argb surfaces[4]; // the theme's surfaces and the views' raised and sunk ones
  };
  const Theme themes[] = {
      {Brightness::light, {0xFFFFFFFF, 0xFFF8FAFC, 0xFFF1F5F9, 0xFFFFFFFF}},
      {Brightness::dark, {0xFF1F2128, 0xFF2D313A, 0xFF141619, 0xFF121212}},
  };
  for (const Theme& theme : themes) {
    const char* name = theme.brightness == Brightness::light ? "light" : "dark";
    for (Argb signal : kCorrectionSignals) {
      const Argb shade = colors::readable(signal, theme.brightness);
      for (Argb surface : theme.surfaces) {
        EXPECT_GE(contrastRatio(shade, surface), 4.5)
            << name << ' ' << std::hex << signal << " on " << surface;
        // Chips, pills and cells tint their surface with the signal itself.
        const Argb tint = correctionColorsTestOver(signal, 0.14, surface);
        EXPECT_GE(contrastRatio(shade, tint), 4.5)
            << name << ' ' << std::hex << signal << " on tint " << tint;
      }
      // A button filled with the shade takes a text colour that reads on it.
      EXPECT_GE(contrastRatio(textOnFill(shade), shade), 4.5) << name << ' ' << std::hex << signal;
    }
  }
}

TEST(CorrectionColors, TheAccentIsTheThemesAccentAndUnknownColoursStayAsTheyAre) {
  EXPECT_EQ(colors::accent, veskar::kit::ColorScheme::light().primary);
  EXPECT_EQ(colors::accent, veskar::kit::ColorScheme::dark().primary);
  EXPECT_EQ(colors::readable(0xFF123456, Brightness::dark), 0xFF123456u);
}
