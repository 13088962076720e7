#pragma once

#include <string>
#include <string_view>

namespace veskar {

// UTF-8 to code points; each byte of a broken sequence (and each encoded surrogate)
// becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Code points to UTF-8.
std::string encodeUtf8(std::u32string_view text);

} // namespace veskar
