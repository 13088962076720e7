/*
 * Supplies the fixed light and dark palettes, the text styles and dialog measures, and the
 * arithmetic that keeps words legible on them. Colours are packed as 0xAARRGGBB. Legibility builds
 * up in steps: luminance gives a contrast ratio, and readableOn blends a colour towards black or
 * white until that ratio is high enough.
 */
#include "kit/color_scheme.h"

#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace veskar::kit {

ColorScheme ColorScheme::light() {
  return ColorScheme{
      .brightness = Brightness::light,
      .primary = 0xFF3B82F6,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFF60A5FA,
      .onPrimaryContainer = 0xFF2563EB,
      .secondary = 0xFF64748B,
      .onSecondary = 0xFFFFFFFF,
      .error = 0xFFEF4444,
      .onError = 0xFFFFFFFF,
      .surface = 0xFFF8FAFC,
      .onSurface = 0xFF111827,
      .surfaceContainerHighest = 0xFFF1F5F9,
      .onSurfaceVariant = 0xFF475569,
      .outline = 0xFFD6DEE8,
      .background = 0xFFFFFFFF,
      .onBackground = 0xFF000000,
      .pageBackground = 0xFFFFFFFF,
      .appBarBackground = 0xFFFFFFFF,
      .hintText = 0xFF94A3B8,
      .inputErrorBorder = 0xFFEF4444,
      .cardShadow = withOpacity(0xFF000000, 0.06),
      .cardElevation = 4,
  };
}

// The two primary container colours trade places compared with the light scheme, while primary
// itself stays the same.
ColorScheme ColorScheme::dark() {
  return ColorScheme{
      .brightness = Brightness::dark,
      .primary = 0xFF3B82F6,
      .onPrimary = 0xFFFFFFFF,
      .primaryContainer = 0xFF2563EB,
      .onPrimaryContainer = 0xFF60A5FA,
      .secondary = 0xFF64748B,
      .onSecondary = 0xFFFFFFFF,
      .error = 0xFFEF4444,
      .onError = 0xFFFFFFFF,
      .surface = 0xFF1F2128,
      .onSurface = 0xFFF9FAFB,
      .surfaceContainerHighest = 0xFF2D313A,
      .onSurfaceVariant = 0xFF9CA3AF,
      .outline = 0xFF3A3D45,
      .background = 0xFF121212,
      .onBackground = 0xFFFFFFFF,
      .pageBackground = 0xFF141619,
      .appBarBackground = 0xFF141619,
      .hintText = 0xFF4B5563,
      .inputErrorBorder = 0xFFEF4444,
      .cardShadow = withOpacity(0xFF000000, 0.30),
      .cardElevation = 2,
  };
}

// Each scheme is built once, on first use, so callers may hold on to the reference.
const ColorScheme& ColorScheme::of(Brightness brightness) {
  static const ColorScheme lightScheme = light();
  static const ColorScheme darkScheme = dark();
  return brightness == Brightness::light ? lightScheme : darkScheme;
}

Argb StatusColors::success(Brightness b) {
  return b == Brightness::light ? 0xFF16A34A : 0xFF34D399;
}
Argb StatusColors::warning(Brightness b) {
  return b == Brightness::light ? 0xFFB26A00 : 0xFFFFB74D;
}
Argb StatusColors::error(Brightness b) {
  return b == Brightness::light ? 0xFFDC2626 : 0xFFF87171;
}

// Words are measured against surfaceContainerHighest, with 5.0 leaving a margin over the 4.5 that
// WCAG AA asks of normal text.
Argb ColorScheme::words(Argb color) const {
  return readableOn(color, surfaceContainerHighest, 5.0);
}

// Here the words' colour is fixed and the fill gives way. The contrast ratio is symmetric, so the
// same search serves.
Argb ColorScheme::filledUnder(Argb color, Argb wordsColor) {
  return readableOn(color, wordsColor);
}

const std::array<TextStyleSpec, 15>& textStyleSpecs() {
  // The order must match the TextStyle enumerators, because textStyleSpec uses the enum value as
  // an index.
  static const std::array<TextStyleSpec, 15> specs{{
      {TextStyle::displayLarge, "displayLarge", 57, 400},
      {TextStyle::displayMedium, "displayMedium", 45, 400},
      {TextStyle::displaySmall, "displaySmall", 36, 400},
      {TextStyle::headlineLarge, "headlineLarge", 32, 400},
      {TextStyle::headlineMedium, "headlineMedium", 28, 400},
      {TextStyle::headlineSmall, "headlineSmall", 24, 400},
      {TextStyle::titleLarge, "titleLarge", 22, 500},
      {TextStyle::titleMedium, "titleMedium", 16, 500},
      {TextStyle::titleSmall, "titleSmall", 14, 500},
      {TextStyle::bodyLarge, "bodyLarge", 16, 400},
      {TextStyle::bodyMedium, "bodyMedium", 14, 400},
      {TextStyle::bodySmall, "bodySmall", 12, 400},
      {TextStyle::labelLarge, "labelLarge", 14, 500},
      {TextStyle::labelMedium, "labelMedium", 12, 500},
      {TextStyle::labelSmall, "labelSmall", 11, 500},
  }};
  return specs;
}

const TextStyleSpec& textStyleSpec(TextStyle style) {
  return textStyleSpecs()[static_cast<size_t>(style)];
}

DialogGeometry DialogGeometry::of(bool compact, Argb borderColor) {
  // The compact form sits on the bottom edge without margins and ignores borderColor.
  if (compact) {
    return DialogGeometry{Alignment::bottomCenter, 0, 0, 24, 0, 0, 0};
  }
  // The centred default keeps 40 px at the sides and 24 px above and below.
  return DialogGeometry{Alignment::center, 40, 24, 16, 16, 1, borderColor};
}

// WCAG relative luminance, from 0 for black to 1 for white. Each sRGB channel is made linear
// before weighting; the alpha is ignored.
double relativeLuminance(Argb color) {
  const auto channel = [color](int shift) {
    const double c = ((color >> shift) & 0xFFu) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

// The order of the arguments does not matter. Equal colours give 1, and black with white gives
// 1.05 / 0.05 = 21.
double contrastRatio(Argb a, Argb b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Argb textOnFill(Argb fill) {
  // On a tie white wins, since the comparison is strict.
  return contrastRatio(kTextOnLightFill, fill) > contrastRatio(0xFFFFFFFF, fill) ? kTextOnLightFill
                                                                                 : 0xFFFFFFFF;
}

// Replaces the colour's alpha rather than scaling it: 0.5 gives 127.5, rounded to 128, so black
// becomes 0x80000000.
Argb withOpacity(Argb color, double opacity) {
  const double clamped = std::clamp(opacity, 0.0, 1.0);
  const auto alpha = static_cast<Argb>(veskar::roundHalfAway(clamped * 255.0));
  return (alpha << 24) | (color & 0x00FFFFFFu);
}

// The bottom colour counts as opaque whatever its alpha, and so does the result: 0x80000000 over
// white gives 0xFF7F7F7F.
Argb over(Argb top, Argb bottom) {
  const double a = ((top >> 24) & 0xFF) / 255.0;
  const auto channel = [&](int shift) {
    const double t = (top >> shift) & 0xFF;
    const double b = (bottom >> shift) & 0xFF;
    return static_cast<Argb>(veskar::roundHalfAway(t * a + b * (1.0 - a))) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

Argb readableOn(Argb color, Argb background, double minRatio) {
  const Argb opaque = 0xFF000000u | (color & 0x00FFFFFFu);
  if (contrastRatio(opaque, background) >= minRatio) return opaque;
  // Black and white contrast equally with a background of luminance about 0.179, so this picks the
  // end that can reach further.
  const Argb target = relativeLuminance(background) > 0.18 ? 0xFF000000u : 0xFFFFFFFFu;
  // Steps of 5 % keep the result close to the given colour. The light primary has a ratio of about
  // 3.4 on 0xFFF1F5F9; for a minimum of 5.0, step 4 reaches about 4.9 and step 5 is the first to
  // pass.
  for (int step = 1; step <= 20; ++step) {
    const Argb mixed = over(withOpacity(target, step / 20.0), opaque);
    if (contrastRatio(mixed, background) >= minRatio) return mixed;
  }
  // Step 20 already tried the pure target, so this is the closest available and its ratio is below
  // minRatio.
  return target;
}

} // namespace veskar::kit
