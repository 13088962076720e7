#pragma once

#include "store/preferences_store.h"
#include "store/record/hive_service.h"

#include <array>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace veskar::settings {

// An older backup refused with its ready Arabic message.
class InvalidBackupException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Imports the older JSON backup into the open store: fifteen boxes and "settings"
// cleared and refilled with the file's records, unconverted; "org_nodes" kept. Should
// any write fail part-way, every box is put back as it was before and the failure is
// passed on.
class LegacyJsonBackup {
public:
  using Json = nlohmann::ordered_json;
  static constexpr std::array<const char*, 15> kBoxes = {
      "stages",       "grades",         "classrooms",     "students",      "exams",
      "exam_folders", "external_files", "committees",     "exam_sessions", "session_students",
      "exam_results", "scan_sessions",  "schools_legacy", "years_legacy",  "classes_legacy"};

  // The file's top-level object; InvalidBackupException for the refused cases.
  static nlohmann::ordered_json inspect(const std::filesystem::path& file);
  // `beforeWrite` (tests) runs before each box is refilled, with its name.
  static void restore(const std::filesystem::path& file, store::HiveService& hive,
                      store::PreferencesStore& prefs,
                      const std::function<void(const std::string&)>& beforeWrite = {});
  // The same from what inspect() gave: the file is read and checked away from the store's
  // thread, the boxes written on it.
  static void restoreInspected(const nlohmann::ordered_json& document, store::HiveService& hive,
                               store::PreferencesStore& prefs,
                               const std::function<void(const std::string&)>& beforeWrite = {});
};

} // namespace veskar::settings
