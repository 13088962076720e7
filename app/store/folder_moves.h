#pragma once

#include <filesystem>
#include <system_error>

namespace veskar::store {

// Renames `from` to `to` unless `to` exists; gives the failure as an error code that
// compares equal to std::errc::file_exists (or directory_not_empty) when `to` exists,
// and never throws. Where the kernel can, the check and
// the rename are one step.
std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` only when `to` does not exist; returns false (and moves
// nothing) when it does. On Linux a plain rename would replace an existing file or
// empty folder, so the check is made by the kernel where it can. When the rename
// itself fails with a file-system error (another device, for one), the entry is
// copied and the source then deleted with everything in it.
bool moveEntryNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// A folder is created at the target (with missing parents) and each child copied
// into it under its own name; a file is copied over the target; other kinds of
// entries are skipped. Failures throw std::filesystem::filesystem_error.
void copyEntry(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace veskar::store
