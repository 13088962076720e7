#include "core/bidi.h"

#include <cstddef>

namespace veskar {

namespace {

constexpr std::string_view kBidiLri = "\xE2\x81\xA6";
constexpr std::string_view kBidiFsi = "\xE2\x81\xA8";
constexpr std::string_view kBidiPdi = "\xE2\x81\xA9";

// One code point of `s` at `i`, with its length in bytes; a malformed byte is itself.
char32_t bidiCodePointAt(std::string_view s, std::size_t i, std::size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  const std::size_t want = b0 < 0x80           ? 1
                           : (b0 >> 5) == 0x6  ? 2
                           : (b0 >> 4) == 0xE  ? 3
                           : (b0 >> 3) == 0x1E ? 4
                                               : 0;
  if (want <= 1 || i + want > s.size()) {
    length = 1;
    return b0;
  }
  char32_t cp = b0 & (0x7F >> want);
  for (std::size_t k = 1; k < want; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      length = 1;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  length = want;
  return cp;
}

bool bidiIsDigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Hebrew, Arabic, Syriac, Thaana, NKo and the Arabic presentation forms, digits aside.
bool bidiIsRtlLetter(char32_t c) {
  if (bidiIsDigit(c)) return false;
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

// A letter or digit that starts or ends a left-to-right stretch.
bool bidiIsLtrAnchor(char32_t c) {
  if (bidiIsDigit(c)) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x052F);
}

bool bidiIsControl(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Whether `text` is one isolate from its first code point to its last: opened there and
// closed only at its end.
bool bidiIsOneIsolate(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0, length = 1; i < text.size(); i += length) {
    const char32_t c = bidiCodePointAt(text, i, length);
    if (c >= 0x2066 && c <= 0x2068) {
      ++depth;
    } else if (c == 0x2069 && depth > 0) {
      if (--depth == 0) return i + length == text.size();
    } else if (depth == 0) {
      return false;
    }
  }
  return false;
}

} // namespace

std::string ltrRun(std::string_view text) {
  std::string out(kBidiLri);
  out.append(text);
  out.append(kBidiPdi);
  return out;
}

std::string autoRun(std::string_view text) {
  std::string out(kBidiFsi);
  out.append(text);
  out.append(kBidiPdi);
  return out;
}

std::string lineRun(std::string_view text, bool rightToLeft) {
  std::string out(rightToLeft ? "\xE2\x81\xA7" : kBidiLri);
  out.append(text);
  out.append(kBidiPdi);
  return out;
}

std::string mixedRun(std::string_view name) {
  if (bidiIsOneIsolate(name)) return std::string(name);
  // What the name holds outside the isolates already in it (names set in by userRun): those
  // are neutral pieces here, their letters their own.
  int depth = 0;
  bool anyRtl = false;
  bool anyAnchor = false;
  bool anyIsolate = false;
  for (std::size_t i = 0, length = 1; i < name.size(); i += length) {
    const char32_t c = bidiCodePointAt(name, i, length);
    if (c >= 0x2066 && c <= 0x2068) {
      ++depth;
      anyIsolate = true;
    } else if (c == 0x2069 && depth > 0) {
      --depth;
    } else if (depth == 0) {
      anyRtl = anyRtl || bidiIsRtlLetter(c);
      anyAnchor = anyAnchor || bidiIsLtrAnchor(c);
    }
  }
  // Isolated pieces and signs alone read in the direction of the line they stand in.
  if (!anyRtl && !anyAnchor && anyIsolate) return std::string(name);
  if (!anyRtl) return ltrRun(name);
  // One isolate of the whole, nothing inside it: its first letter gives it its direction and
  // the rest is laid out as in a paragraph of its own, so a bracket pair, a Latin word with
  // its signs and a number keep the places they have when the name stands alone.
  return autoRun(name);
}

std::string userRun(std::string_view text) {
  for (std::size_t i = 0, length = 1; i < text.size(); i += length)
    if (bidiIsLtrAnchor(bidiCodePointAt(text, i, length))) return mixedRun(text);
  return std::string(text);
}

std::string numberRun(std::string_view number) {
  if (number.empty()) return {};
  for (std::size_t i = 0, length = 1; i < number.size(); i += length)
    if (bidiIsRtlLetter(bidiCodePointAt(number, i, length))) return userRun(number);
  std::string out(kBidiLri);
  out.append("\xE2\x80\xAD"); // U+202D left-to-right override
  out.append(number);
  out.append("\xE2\x80\xAC"); // U+202C pop directional formatting
  out.append(kBidiPdi);
  return out;
}

std::string userRuns(std::string_view text, std::string_view separator) {
  bool rtl = false;
  for (std::size_t i = 0, length = 1; i < text.size() && !rtl; i += length)
    rtl = bidiIsRtlLetter(bidiCodePointAt(text, i, length));
  if (!rtl || separator.empty()) return userRun(text);
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t cut = text.find(separator, start);
    out += userRun(text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) return out;
    out.append(separator);
    start = cut + separator.size();
  }
}

std::string pathRun(std::string_view path) {
  std::string inner;
  inner.reserve(path.size() + 32);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t cut = path.find_first_of("/\\", start);
    if (cut == std::string_view::npos) cut = path.size();
    if (cut > start) inner.append(mixedRun(path.substr(start, cut - start)));
    if (cut == path.size()) break;
    inner.push_back(path[cut]);
    start = cut + 1;
  }
  return ltrRun(inner);
}

std::string paragraph(std::string_view text, bool rightToLeft) {
  std::string out(rightToLeft ? "\xE2\x80\x8F" : "\xE2\x80\x8E");
  out.append(text);
  return out;
}

std::string withoutBidiControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0, length = 1; i < text.size(); i += length) {
    const char32_t c = bidiCodePointAt(text, i, length);
    if (!bidiIsControl(c)) out.append(text.substr(i, length));
  }
  return out;
}

} // namespace veskar
