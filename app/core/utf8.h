#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace veskar {

// The code point that starts at byte `i` of `text` and its length in bytes; a byte that
// starts no whole sequence (or one encoding a surrogate) is U+FFFD, one byte long.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t i);

// UTF-8 to code points; each byte of a broken sequence (and each encoded surrogate)
// becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Code points to UTF-8.
std::string encodeUtf8(std::u32string_view text);

// One code point's UTF-8 bytes appended to `out`.
void appendUtf8(std::string& out, char32_t cp);

// The length in bytes of the longest start of `text` that is at most `maxBytes` long
// and ends between two letters as a reader sees them (grapheme clusters: a letter
// keeps its marks, an emoji its joined parts). The whole text when it fits.
std::size_t letterPrefixBytes(std::string_view text, std::size_t maxBytes);

} // namespace veskar
