#pragma once

#include <filesystem>

namespace veskar::store {

// Paths compared as the platform compares them: letter case ignored on Windows,
// exact on Linux. Both sides are made absolute and normalised first, and links in
// the existing part of each path are resolved.
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);

// True when `child` lies below `parent` (not when it is `parent` itself).
bool isInsidePath(const std::filesystem::path& child, const std::filesystem::path& parent);

// Absolute and lexically normal, without a trailing separator.
std::filesystem::path normalisedAbsolute(const std::filesystem::path& p);

} // namespace veskar::store
