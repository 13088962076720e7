#pragma once

// The visual order of a text as GNU FriBidi lays it out: an implementation of the
// bidirectional algorithm of its own, that judges what the program and Qt draw without a
// list of names. A text reads "as alone" when it stands in a paragraph of the direction of
// its first letter (left to right without one), as a user sees it in a field of its own.
// Tests only: the program never links FriBidi.

#include <fribidi.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::testing {

// The paragraph direction a text is laid out in.
enum class BidiParagraph { leftToRight, rightToLeft, firstStrong };

inline std::u32string bidiCodePoints(std::string_view utf8) {
  std::vector<FriBidiChar> out(utf8.size() + 1);
  const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                       static_cast<FriBidiStrIndex>(utf8.size()), out.data());
  return std::u32string(out.begin(), out.begin() + n);
}

inline std::string bidiUtf8(std::u32string_view text) {
  std::string out(text.size() * 4 + 1, '\0');
  const FriBidiStrIndex n =
      fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, reinterpret_cast<const FriBidiChar*>(text.data()),
                                 static_cast<FriBidiStrIndex>(text.size()), out.data());
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// The marks and isolates that steer the algorithm and draw nothing.
inline bool isBidiControl(char32_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// One character as drawn: where it comes from in the text and the glyph shown (a bracket
// mirrored in a right-to-left run).
struct BidiVisualChar {
  std::size_t logical = 0;
  char32_t shown = 0;
};

// `text` (one line) as a reader sees it from the left, the direction controls left out. A
// combining mark stays after the letter it belongs to, as a reader names them.
inline std::vector<BidiVisualChar> bidiVisualOrder(std::u32string_view text, BidiParagraph paragraph) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  if (n == 0) return {};
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType direction = paragraph == BidiParagraph::leftToRight   ? FRIBIDI_PAR_LTR
                             : paragraph == BidiParagraph::rightToLeft ? FRIBIDI_PAR_RTL
                                                                       : FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
    return {};
  std::vector<FriBidiLevel> reordered = levels;
  std::vector<FriBidiStrIndex> map(text.size());
  for (FriBidiStrIndex i = 0; i < n; ++i)
    map[static_cast<std::size_t>(i)] = i;
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, direction, reordered.data(), nullptr,
                            map.data()))
    return {};
  std::vector<BidiVisualChar> out;
  out.reserve(text.size());
  for (const FriBidiStrIndex at : map) {
    const auto logical = static_cast<std::size_t>(at);
    char32_t shown = text[logical];
    if (isBidiControl(shown)) continue;
    FriBidiChar mirrored = 0;
    if ((levels[logical] & 1) && fribidi_get_mirror_char(shown, &mirrored)) shown = mirrored;
    out.push_back({logical, shown});
  }
  return out;
}

// The glyphs of `text` seen from the left in a paragraph of `paragraph`.
inline std::u32string bidiSeenFromLeft(std::u32string_view text, BidiParagraph paragraph) {
  std::u32string out;
  for (const BidiVisualChar& c : bidiVisualOrder(text, paragraph))
    out += c.shown;
  return out;
}

// `text` as it reads alone in a paragraph of its own first letter's direction.
inline std::u32string bidiSeenAlone(std::u32string_view text) {
  return bidiSeenFromLeft(text, BidiParagraph::firstStrong);
}

// What the part [from, from + length) of `line` shows, seen from the left, when the line is
// laid out in `paragraph`; nothing when other characters of the line are drawn among it
// (the part is not one piece).
inline std::optional<std::u32string> bidiSeenPart(std::u32string_view line, std::size_t from,
                                                  std::size_t length, BidiParagraph paragraph) {
  std::u32string out;
  bool inside = false;
  bool done = false;
  for (const BidiVisualChar& c : bidiVisualOrder(line, paragraph)) {
    const bool ofPart = c.logical >= from && c.logical < from + length;
    if (ofPart && done) return std::nullopt;
    if (ofPart) out += c.shown;
    if (inside && !ofPart) done = true;
    inside = ofPart;
  }
  return out;
}

} // namespace veskar::testing
