#pragma once

#include "store/app_directories.h"
#include "store/key/secure_key_storage.h"
#include "store/preferences_store.h"
#include "store/record/record_store.h"
#include "support/temp_folder.h"

#include <memory>
#include <string>

namespace veskar::testing {

// The folders, preferences and open record store that the settings sections work on, in
// a temporary home of their own. Whoever uses it closes the store when done.
struct SettingsHome {
  explicit SettingsHome(const std::string& name) : root{name} {
    prefs = store::PreferencesStore::open(root / "prefs");
    dirs.initialize({root / "support", root / "documents"}, *prefs);
    recordStore = std::make_unique<store::RecordStore>(dirs.recordStorePath(), keys);
    recordStore->initialize();
  }

  TempFolder root;
  std::unique_ptr<store::PreferencesStore> prefs;
  store::AppDirectories dirs;
  store::MemoryKeyStorage keys;
  std::unique_ptr<store::RecordStore> recordStore;
};

} // namespace veskar::testing
