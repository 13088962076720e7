#pragma once

#include "store/preferences_store.h"

#include <filesystem>

namespace veskar::store {

// The one preferences store of the process, kept in the application-support folder.
// Opened on the first call and cached for the run; a store whose file cannot be
// parsed is reset (see openPreferencesWithRepair), any other failure goes to the
// caller and the next call tries again.
class SharedPrefsService {
public:
  static PreferencesStore& getInstance();

  // Opens the store from `folder` instead on the next call (developer tools and
  // tests); drops the cached store.
  static void useFolderForTesting(const std::filesystem::path& folder);
  // Drops the cached store and the folder override.
  static void resetForTesting();
};

} // namespace veskar::store
