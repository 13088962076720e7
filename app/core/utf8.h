#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace veskar {

// The code point that starts at byte `i` of UTF-8 `text` and its length in bytes; a
// malformed byte counts as one code point, U+FFFD.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t i);

} // namespace veskar
