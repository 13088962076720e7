#pragma once

#include <string_view>

namespace veskar::store {

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogate code
// points, nothing above U+10FFFF, no cut sequences.
bool isWellFormedUtf8(std::string_view bytes);

} // namespace veskar::store
