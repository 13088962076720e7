#pragma once

#include <filesystem>
#include <optional>
#include <string>

// File helpers shared by the store swap and its recovery at the next start.
namespace veskar::store::swap_files {

// "<store folder><suffix>": a sibling of the store folder.
std::filesystem::path sibling(const std::filesystem::path& store, const std::string& suffix);

// Whether `candidate` is the store folder's own sibling named `suffix` and a time stamp,
// such as "hive.pre-restore-1700000000000".
bool isOwnSibling(const std::filesystem::path& store, const std::filesystem::path& candidate,
                  const std::string& suffix);

// A box file name a swap writes: [a-z0-9_]{1,64}".hive".
bool isPlainBoxName(const std::string& name);

// A box file name as found in a store folder: one plain file name ending in ".hive".
bool isBoxFileName(const std::string& name);

// Whether `path` is a regular file itself (not a link to one).
bool isRegularFile(const std::filesystem::path& path);

// Lower-case hexadecimal SHA-256 of a file's bytes; none when it cannot be read.
std::optional<std::string> fileSha256(const std::filesystem::path& path);

void removeQuietly(const std::filesystem::path& path);

} // namespace veskar::store::swap_files
