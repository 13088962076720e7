#include "core/blanks.h"

#include "core/utf8.h"

#include <utility>

namespace veskar {

bool isBlank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::string trimBlanks(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, n] = codePointAt(text, begin);
    if (!isBlank(c)) break;
    begin += n;
  }
  size_t end = begin;
  size_t keptEnd = begin; // the end of the last code point that is no blank
  while (end < text.size()) {
    const auto [c, n] = codePointAt(text, end);
    end += n;
    if (!isBlank(c)) keptEnd = end;
  }
  return std::string(text.substr(begin, keptEnd - begin));
}

} // namespace veskar
