#include "core/blanks.h"

#include <utility>

namespace veskar {
namespace {

// The code point starting at `i` and its byte length; a malformed byte counts as one
// code point that is no blank.
std::pair<char32_t, size_t> blankCodePointAt(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return {0xFFFD, 1};
  char32_t c = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (t & 0x3F);
  }
  return {c, n};
}

} // namespace

bool isBlank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::string trimBlanks(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, n] = blankCodePointAt(text, begin);
    if (!isBlank(c)) break;
    begin += n;
  }
  size_t end = begin;
  size_t keptEnd = begin; // the end of the last code point that is no blank
  while (end < text.size()) {
    const auto [c, n] = blankCodePointAt(text, end);
    end += n;
    if (!isBlank(c)) keptEnd = end;
  }
  return std::string(text.substr(begin, keptEnd - begin));
}

} // namespace veskar
