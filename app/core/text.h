#pragma once

#include "core/bidi.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace veskar {

// Every ASCII digit 0-9 replaced by the Arabic-Indic digit of the same value
// (U+0660..U+0669); nothing else changes.
std::string toArabicDigits(std::string_view text);
// The same for a text that may hold a user's code ("لجنة Room 7B/2"): a word (between
// blanks) that holds a Latin letter keeps its digits as typed, so that the code reads
// whole; Arabic-Indic digits beside Latin letters would part it into pieces that each
// read in a different direction.
std::string toArabicDigitsOutsideLatinWords(std::string_view text);

// A–Z turned to a–z; every other byte (UTF-8 sequences included) unchanged.
std::string asciiLower(std::string text);

// Orders two UTF-8 texts as their UTF-16 code units would order (the order of
// sorted keys and names). Negative, zero or positive like strcmp.
int compareUtf16(std::string_view a, std::string_view b);
inline bool lessUtf16(std::string_view a, std::string_view b) {
  return compareUtf16(a, b) < 0;
}

// The text form of a stored value: null -> "null", text -> itself, true/false,
// integers in decimal, reals in their shortest round-trip form with ".0" when whole.
std::string textForm(const nlohmann::ordered_json& value);

// Halves away from zero (unlike cvRound, which rounds halves to even). A value past
// the range of long long gives its nearest end, NaN gives 0: a typed 20-digit mark
// never wraps round to a number of the other sign.
inline long long roundHalfAway(double v) {
  if (std::isnan(v)) return 0;
  const double whole = std::round(v);
  if (whole >= 0x1p63) return std::numeric_limits<long long>::max();
  if (whole < -0x1p63) return std::numeric_limits<long long>::min();
  return static_cast<long long>(whole);
}

// The same rounding kept as a double, for marks of any size: 1e20 stays 1e20.
inline double wholeHalfAway(double v) {
  return std::round(v);
}

} // namespace veskar
