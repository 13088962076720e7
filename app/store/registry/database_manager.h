#pragma once

#include "core/date_time.h"
#include "store/preferences_store.h"
#include "store/registry/box_key_scan.h"
#include "store/registry/database_model.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::store {

// A school cannot be added while the stored registry cannot be read: adding would
// replace every registration it holds.
class SchoolRegistryUnreadableError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The registry of schools and the active school, kept in the preferences. Holds no
// state besides one process-wide handle on the preferences store, set only by
// `initialize`; before that every read finds no school and every write does nothing.
// Listeners hear of every stored change of the registry or the active school.
class DatabaseManager {
public:
  static constexpr const char* kDatabasesKey = "omr_databases";
  static constexpr const char* kActiveDatabaseKey = "omr_active_database";
  static constexpr const char* kRestorePendingKey = "data_restore_pending";
  // Where an unreadable registry value is kept before the adoption replaces it.
  static constexpr const char* kUnreadableCopyKey = "omr_databases_unreadable";
  static constexpr const char* kAdoptedName = "مدرسة مستعادة";
  static constexpr std::int64_t kAdoptedColor = 0xFF2563EB;

  // The boxes searched for school ids, in search order.
  static const std::vector<std::string>& adoptionBoxes();

  // Takes the handle (once) and, when the registry is empty or a restore is pending,
  // registers the schools found in the open boxes. An unreadable registry counts as
  // empty: its value is copied under kUnreadableCopyKey, then replaced by the adopted
  // schools. Never fails: adoption failures leave the registry as it was.
  static void initialize(PreferencesStore& prefs, const BoxKeySource& openBoxKeys,
                         DateTime now = DateTime::now());

  // Registered schools in registry order; empty when none, before `initialize`, or
  // when any stored entry cannot be read.
  static std::vector<DatabaseModel> getAllDatabases();
  // The school whose id is stored as active, else the first registered one; none
  // when no id is stored, nothing is registered, or on any error.
  static std::optional<DatabaseModel> getActiveDatabase();
  static void setActiveDatabase(const std::string& id);
  // Appends and stores; a registry that then holds one school makes it active.
  // Throws SchoolRegistryUnreadableError when the stored registry cannot be read.
  static void addDatabase(const DatabaseModel& school);
  // Replaces the school with the same id; nothing when it is not registered.
  static void updateDatabase(const DatabaseModel& school);

  // The registry after adopting the schools of `foundIds` that are not registered;
  // none when nothing changes.
  static std::optional<std::vector<DatabaseModel>>
  reconcileSchools(const std::vector<DatabaseModel>& registered, const std::vector<std::string>& foundIds,
                   const DateTime& now);

  // The school id that begins a record key ("<uuid>_..."), or none.
  static std::optional<std::string> schoolIdOfKey(std::string_view key);

  using Listener = std::function<void()>;
  static int addChangeListener(Listener listener);
  static void removeChangeListener(int handle);

  // Forgets the handle and the listeners.
  static void resetForTesting();

private:
  static void adopt(const BoxKeySource& openBoxKeys, const DateTime& now, bool replaceUnreadable);
  static void storeRegistry(const std::vector<DatabaseModel>& schools);
  static void notifyChanged();
};

} // namespace veskar::store
