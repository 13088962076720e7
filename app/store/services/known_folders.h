#pragma once

#include "store/app_directories.h"

#include <filesystem>
#include <stdexcept>

namespace veskar::store {

// The folders the platform gives the program, from QStandardPaths: the per-user
// application-support folder (the generic data folder, $XDG_DATA_HOME or
// ~/.local/share, joined with "veskar") and the user's Documents folder. They follow
// HOME and the XDG_* variables, so a test can keep every file in a temporary folder.
class KnownFolders {
public:
  static constexpr const char* kApplicationFolder = "veskar";

  // Throw KnownFolderError when the platform gives no folder.
  static std::filesystem::path applicationSupport();
  static std::filesystem::path documents();
  static KnownFolderPaths current();
};

class KnownFolderError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// `AppDirectories::instance()` initialised with the platform's folders and the
// process-wide preferences store; the first step of the start.
void initializeAppDirectories();

} // namespace veskar::store
