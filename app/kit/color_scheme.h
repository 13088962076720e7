#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veskar::kit {

// A colour as 0xAARRGGBB.
using Argb = std::uint32_t;

enum class Brightness { light, dark };

// The colour roles of one theme. Screens refer to these roles by name; the text
// colour is `onSurface`. A role holds the colour itself, the one a fill, tint, bar,
// ring, dot or symbol takes; words in a role's colour take words() of it.
struct ColorScheme {
  Brightness brightness;
  Argb primary;
  Argb onPrimary;
  Argb primaryContainer;
  Argb onPrimaryContainer;
  Argb secondary;
  Argb onSecondary;
  Argb error;
  Argb onError;
  Argb surface;
  Argb onSurface;
  Argb surfaceContainerHighest;
  Argb onSurfaceVariant;
  Argb outline;
  Argb background;
  Argb onBackground;
  Argb pageBackground;
  // Component colours that differ between the two themes.
  Argb appBarBackground;
  Argb hintText;
  Argb inputErrorBorder;
  // Cards: shadow colour (with its opacity) and elevation.
  Argb cardShadow;
  int cardElevation;

  static ColorScheme light();
  static ColorScheme dark();
  static const ColorScheme& of(Brightness brightness);

  // The shade in which words in `color` (a role, a status colour) read at 4.5:1 on
  // every ground of this theme: readableOn its highest surface container, the darkest
  // ground of the light theme and the lightest of the dark one, aimed at 5:1 so that the
  // faint tints and stripes a row may carry still leave them above 4.5:1.
  Argb words(Argb color) const;
  // The fill of a filled button or chip of `color` on which its words in `wordsColor`
  // read at 4.5:1: `color` itself where they do, else a darker (or lighter) shade of it.
  static Argb filledUnder(Argb color, Argb wordsColor);
};

// Status colours for the given brightness (the light theme takes the darker ones).
// Like the roles, each is the colour of a mark; words in it take ColorScheme::words.
struct StatusColors {
  static Argb success(Brightness brightness);
  static Argb warning(Brightness brightness);
  static Argb error(Brightness brightness);
};

// The fifteen named text styles; every one uses the application's font family and
// the theme's text colour.
enum class TextStyle {
  displayLarge,
  displayMedium,
  displaySmall,
  headlineLarge,
  headlineMedium,
  headlineSmall,
  titleLarge,
  titleMedium,
  titleSmall,
  bodyLarge,
  bodyMedium,
  bodySmall,
  labelLarge,
  labelMedium,
  labelSmall,
};

struct TextStyleSpec {
  TextStyle style;
  std::string_view name;
  int pixelSize;
  int weight; // CSS-like weight: 400 regular, 500 medium
};

const std::array<TextStyleSpec, 15>& textStyleSpecs();
const TextStyleSpec& textStyleSpec(TextStyle style);

// The one font family of every text style. The design calls for "Tajawal"; the
// application ships with the system's Noto Sans Arabic, which shapes Arabic fully.
inline constexpr std::string_view kFontFamily = "Noto Sans Arabic";

// Where a dialog sits in the window and how it is shaped.
struct DialogGeometry {
  enum class Alignment { center, bottomCenter };
  Alignment alignment;
  // Distance from the window edges (horizontal, vertical); zero is flush.
  int insetHorizontal;
  int insetVertical;
  int topRadius;
  int bottomRadius;
  int borderWidth; // 0: no border
  Argb borderColor;

  // Compact windows: bottom centre, flush, top corners 24 and square bottom ones,
  // no border. Wide windows: the centred default with its standard inset, radius 16
  // and a 1 px border in `borderColor`.
  static DialogGeometry of(bool compact, Argb borderColor);
};

// The only breakpoint of the interface kit: windows narrower than this are compact.
inline constexpr int kCompactBreakpoint = 800;

// Relative luminance (0 black .. 1 white) and the contrast ratio of two colours
// (1 .. 21) as readability guidelines measure them; opacity is ignored.
double relativeLuminance(Argb color);
double contrastRatio(Argb a, Argb b);

// The dark text colour of a light fill.
inline constexpr Argb kTextOnLightFill = 0xFF111827;

// The text (and icon) colour that reads on a filled button or chip of colour `fill`:
// white or kTextOnLightFill, whichever contrasts more.
Argb textOnFill(Argb fill);

// `color` with its opacity replaced by `opacity` (0..1), rounded half away from zero.
Argb withOpacity(Argb color, double opacity);

// `top` laid over the opaque `bottom` at its own opacity: the colour a person sees.
Argb over(Argb top, Argb bottom);

// The shade of `color` that text in it needs on the opaque `background`: `color` itself
// where it reaches `minRatio`, else mixed towards black on a light background (towards
// white on a dark one) just far enough. A fill or ring keeps `color`; the figure or
// word drawn on it takes this shade.
Argb readableOn(Argb color, Argb background, double minRatio = 4.5);

} // namespace veskar::kit
