#pragma once

#include "kit/color_scheme.h"

namespace veskar::review {

using kit::Argb;
using kit::Brightness;

// The colours that carry a meaning in the correction views. Every correction view
// takes its meaningful colours from here.
namespace colors {

inline constexpr Argb accent = 0xFF3B82F6;  // active, progress, titles
inline constexpr Argb success = 0xFF10B981; // passed, finalised
inline constexpr Argb danger = 0xFFEF4444;  // failure, destructive
inline constexpr Argb warning = 0xFFF59E0B; // to review, unlinked, check mode
inline constexpr Argb muted = 0xFF9CA3AF;   // blank answers
inline constexpr Argb slate = 0xFF64748B;

// Material shades (the 500 shade unless named).
inline constexpr Argb red = 0xFFF44336;
inline constexpr Argb red700 = 0xFFD32F2F;
inline constexpr Argb green = 0xFF4CAF50;
inline constexpr Argb green700 = 0xFF388E3C;
inline constexpr Argb grey = 0xFF9E9E9E;
inline constexpr Argb orange = 0xFFFF9800;
inline constexpr Argb orange700 = 0xFFF57C00;
inline constexpr Argb orange800 = 0xFFEF6C00;
inline constexpr Argb deepOrange = 0xFFFF5722;
inline constexpr Argb amber = 0xFFFFC107;
inline constexpr Argb amber800 = 0xFFFF8F00;
inline constexpr Argb teal = 0xFF009688;
inline constexpr Argb purple = 0xFF9C27B0;
inline constexpr Argb indigo = 0xFF3F51B5;
inline constexpr Argb blue = 0xFF2196F3;
inline constexpr Argb blue700 = 0xFF1976D2;
inline constexpr Argb blueGrey = 0xFF607D8B;

// A signal colour above with the shades of it that read as text, or as an icon that
// carries a meaning, on the views' surfaces and on the signal's own light tint (4.5:1 or
// more): a darker shade in the light theme, a lighter one in the dark.
struct TextShades {
  Argb signal, light, dark;
};

inline constexpr TextShades kTextShades[] = {
    {accent, 0xFF1D4ED8, 0xFF93C5FD},     {success, 0xFF065F46, 0xFF34D399},
    {danger, 0xFFB91C1C, 0xFFFCA5A5},     {warning, 0xFF92400E, 0xFFFBBF24},
    {muted, 0xFF4B5563, 0xFFB4BAC4},      {slate, 0xFF475569, 0xFFA3B1C2},
    {red, 0xFFB71C1C, 0xFFEF9A9A},        {red700, 0xFFB71C1C, 0xFFEF9A9A},
    {green, 0xFF1B5E20, 0xFF81C784},      {green700, 0xFF1B5E20, 0xFF81C784},
    {grey, 0xFF616161, 0xFFBDBDBD},       {orange, 0xFF92400E, 0xFFFFB74D},
    {orange700, 0xFF92400E, 0xFFFFB74D},  {orange800, 0xFF92400E, 0xFFFFB74D},
    {deepOrange, 0xFF9A3412, 0xFFFF8A65}, {amber, 0xFF92400E, 0xFFFFD54F},
    {amber800, 0xFF92400E, 0xFFFFCA28},   {teal, 0xFF00695C, 0xFF80CBC4},
    {purple, 0xFF7B1FA2, 0xFFCE93D8},     {indigo, 0xFF3F51B5, 0xFF9FA8DA},
    {blue, 0xFF0D47A1, 0xFF90CAF9},       {blue700, 0xFF0D47A1, 0xFF90CAF9},
    {blueGrey, 0xFF455A64, 0xFFB0BEC5},
};

// The text shade of a signal colour in the theme of `brightness`; a colour not listed
// comes back as it is. Words take this shade; rings, bars, dots and tinted fills keep the
// signal colour itself, and so do icons wherever it reads on their ground.
constexpr Argb readable(Argb signal, Brightness brightness) {
  for (const TextShades& s : kTextShades)
    if (s.signal == signal) return brightness == Brightness::dark ? s.dark : s.light;
  return signal;
}

} // namespace colors

// Neutral colours of the correction views, one set per brightness.
struct CorrectionPalette {
  Argb textSecondary;
  Argb textTertiary;
  Argb border;
  Argb surfaceSunk;
  Argb surfaceRaised;

  static const CorrectionPalette& of(Brightness brightness);
};

inline const CorrectionPalette& CorrectionPalette::of(Brightness brightness) {
  static constexpr CorrectionPalette light{0xFF475569, 0xFF64748B, 0xFFD6DEE8, 0xFFF1F5F9, 0xFFFFFFFF};
  static constexpr CorrectionPalette dark{0xFFB4BAC4, 0xFF6B7280, 0xFF3A3D45, 0xFF141619, 0xFF2D313A};
  return brightness == Brightness::dark ? dark : light;
}

} // namespace veskar::review
