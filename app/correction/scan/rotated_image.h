#pragma once

#include <optional>
#include <string>

namespace veskar::correction {

// Writes a copy of a PNG or JPEG page turned clockwise by `degrees` (a multiple of
// 90; negative turns the other way) beside it as "<stem>.rot<degrees>.jpg"
// (rotatedCopyName), JPEG quality 90, flushed to disk, and gives its path. An image that
// cannot be decoded, or any failure (logged "Manual rotate failed for <path>: <error>"),
// gives none: no turned copy was written.
std::optional<std::string> writeRotated(const std::string& path, int degrees);

} // namespace veskar::correction
