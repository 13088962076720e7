#pragma once

#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "store/services/shared_prefs_service.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace veskar::library::testing {

// The shared preferences in a temporary folder, obtained by the subjects and the
// archive as start-up does.
class PrefsTest : public ::testing::Test {
protected:
  void SetUp() override {
    store::SharedPrefsService::useFolderForTesting(folder_.path());
    SubjectManager::resetForTesting();
    ArchiveService::resetForTesting();
  }
  void TearDown() override {
    SubjectManager::resetForTesting();
    ArchiveService::resetForTesting();
    store::SharedPrefsService::resetForTesting();
  }
  static void initialize() {
    SubjectManager::initialize();
    ArchiveService::initialize();
  }
  static store::PreferencesStore& prefs() { return store::SharedPrefsService::getInstance(); }

  veskar::testing::TempFolder folder_{"veskar-library"};
};

} // namespace veskar::library::testing
