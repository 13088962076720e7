#include "core/arabic_text.h"

#include "core/blanks.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace veskar {
namespace {

struct CodePoint {
  char32_t value;
  std::size_t length; // bytes taken
  bool valid;
};

// One code point at `i`. Encoded surrogates are accepted (they are what a lone UTF-16
// surrogate becomes); a malformed byte is reported as invalid and taken alone.
CodePoint decodeAt(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t more = 0;
  char32_t cp = 0, least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    more = 1, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    more = 2, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    more = 3, cp = b0 & 0x07, least = 0x10000;
  } else {
    return {b0, 1, false};
  }
  if (i + more >= s.size()) return {b0, 1, false};
  for (std::size_t k = 1; k <= more; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {b0, 1, false};
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF) return {b0, 1, false};
  return {cp, more + 1, true};
}

// Lower case of the letters of ASCII, Latin-1, Latin Extended-A, basic Greek and basic
// Cyrillic; every other code point is its own lower case. U+0130 (İ) is handled by the
// caller, since it lowers to two code points.
char32_t lowerOf(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x137) return c | 1;               // even capitals, odd small
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c; // odd capitals, even small
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF; // Ÿ
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20; // Greek capitals
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50; // Cyrillic Ѐ..Џ
  if (c >= 0x410 && c <= 0x42F) return c + 0x20; // Cyrillic А..Я
  return c;
}

// The Arabic folding of one lower-cased code point; 0 for a dropped one.
char32_t foldArabic(char32_t c) {
  switch (c) {
  case 0x0623: // أ
  case 0x0625: // إ
  case 0x0622: // آ
  case 0x0671: // ٱ
    return 0x0627;
  case 0x0629: // ة
    return 0x0647;
  case 0x0649: // ى
    return 0x064A;
  case 0x0640: // tatweel
    return 0;
  default:
    return (c >= 0x064B && c <= 0x0652) ? 0 : c;
  }
}

} // namespace

std::string normalizeArabic(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint cp = decodeAt(text, i);
    if (!cp.valid) {
      if (pendingSpace) out.push_back(' ');
      pendingSpace = false;
      out.push_back(text[i]);
      i += 1;
      continue;
    }
    i += cp.length;
    if (isBlank(cp.value)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (cp.value == 0x130) { // İ lowers to i and a combining dot above
      if (pendingSpace) out.push_back(' ');
      pendingSpace = false;
      out.append("i\xCC\x87");
      continue;
    }
    const char32_t folded = foldArabic(lowerOf(cp.value));
    if (folded == 0) continue; // a dropped mark leaves the white space around it as it was
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    appendUtf8(out, folded);
  }
  return out;
}

std::string lowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint cp = decodeAt(text, i);
    if (!cp.valid) {
      out.push_back(text[i]);
      i += 1;
      continue;
    }
    i += cp.length;
    if (cp.value == 0x130)
      out.append("i\xCC\x87");
    else
      appendUtf8(out, lowerOf(cp.value));
  }
  return out;
}

std::u16string utf16Units(std::string_view text) {
  std::u16string out;
  utf16UnitsInto(text, out);
  return out;
}

void utf16UnitsInto(std::string_view text, std::u16string& out) {
  out.clear();
  out.reserve(text.size());
  appendUtf16Units(text, out);
}

void appendUtf16Units(std::string_view text, std::u16string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint cp = decodeAt(text, i);
    if (!cp.valid) {
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[i])));
      i += 1;
      continue;
    }
    i += cp.length;
    if (cp.value >= 0x10000) {
      const char32_t v = cp.value - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp.value));
    }
  }
}

std::size_t levenshtein(std::u16string_view a, std::u16string_view b) {
  if (a == b) return 0;
  if (a.empty()) return b.size();
  if (b.empty()) return a.size();
  std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    previous[j] = j;
  for (std::size_t i = 0; i < a.size(); ++i) {
    current[0] = i + 1;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::size_t substitution = previous[j] + (a[i] == b[j] ? 0 : 1);
      current[j + 1] = std::min({previous[j + 1] + 1, current[j] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

bool withinEditDistance(std::u16string_view a, std::u16string_view b, std::size_t limit) {
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return false; // the distance is at least the difference of the lengths
  if (a.empty() || b.empty() || a == b) return true;
  // Two rows, on the stack for the words of names.
  constexpr std::size_t kStackUnits = 63;
  std::size_t stackRows[2][kStackUnits + 1];
  std::vector<std::size_t> heapRows;
  std::size_t* previous = stackRows[0];
  std::size_t* current = stackRows[1];
  if (b.size() > kStackUnits) {
    heapRows.resize(2 * (b.size() + 1));
    previous = heapRows.data();
    current = heapRows.data() + b.size() + 1;
  }
  for (std::size_t j = 0; j <= b.size(); ++j)
    previous[j] = j;
  for (std::size_t i = 0; i < a.size(); ++i) {
    current[0] = i + 1;
    std::size_t rowLeast = current[0];
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::size_t substitution = previous[j] + (a[i] == b[j] ? 0 : 1);
      current[j + 1] = std::min({previous[j + 1] + 1, current[j] + 1, substitution});
      rowLeast = std::min(rowLeast, current[j + 1]);
    }
    if (rowLeast > limit) return false; // every later row is at least this row's least
    std::swap(previous, current);
  }
  return previous[b.size()] <= limit;
}

std::size_t levenshtein(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  return levenshtein(std::u16string_view(utf16Units(a)), std::u16string_view(utf16Units(b)));
}

} // namespace veskar
