#include "store/folder_moves.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace veskar::store {
namespace fs = std::filesystem;

std::error_code renameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
    // The file system cannot check for us: check, then rename.
#endif
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return std::make_error_code(std::errc::file_exists);
  fs::rename(from, to, ec);
  return ec;
}

bool moveEntryNoReplace(const fs::path& from, const fs::path& to) {
  const int err = renameNoReplace(from, to).value();
  if (err == 0) return true;
  if (err == EEXIST || err == ENOTEMPTY) return false;
  if (err == ENOENT)
    throw fs::filesystem_error("cannot move", from, to, std::error_code(err, std::generic_category()));
  copyEntry(from, to);
  fs::remove_all(from);
  return true;
}

void copyEntry(const fs::path& from, const fs::path& to) {
  const auto status = fs::symlink_status(from);
  if (fs::is_directory(status)) {
    fs::create_directories(to);
    for (const auto& child : fs::directory_iterator(from))
      copyEntry(child.path(), to / child.path().filename());
  } else if (fs::is_regular_file(status)) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
}

} // namespace veskar::store
