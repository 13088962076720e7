#pragma once

#include <span>
#include <string_view>

namespace veskar::kit {

// One icon of the built-in icon font: its name in the set and its code point.
struct IconCodePoint {
  std::string_view name;
  char32_t codePoint;
};

// Every icon of the font, sorted by name (generated at build time from the font's list).
std::span<const IconCodePoint> iconCodePoints();

} // namespace veskar::kit
