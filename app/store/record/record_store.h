#pragma once

#include "store/record_store_errors.h"

#include "store/box/box.h"
#include "store/box/box_cipher.h"
#include "store/box/box_store.h"
#include "store/key/secure_key_storage.h"
#include "store/record/schema_migrations.h"
#include "store/record/store_lock.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veskar::store {

// What a RecordStore may be given instead of the defaults.
struct RecordStoreOptions {
  std::function<void(std::chrono::milliseconds)> sleep; // default: the thread sleeps
  const SchemaMigrations* migrations = nullptr;         // default: SchemaMigrations::standard()
};

// Opens the record boxes once at start with the store cipher and hands them out.
// Every record of every school lives in these boxes under keys that begin with the
// school's id and "_". One process-wide instance (`instance()`); tests make their own.
// All calls run on one thread and finish their disk work before they return.
class RecordStore {
public:
  using Sleeper = std::function<void(std::chrono::milliseconds)>;

  static constexpr const char* kSettingsBox = "settings";
  // The boxes opened together at start.
  static constexpr std::array<const char*, 10> kBoxNames = {
      "org_nodes",  "students",         "exams",        "exam_folders",  "external_files",
      "committees", "session_students", "exam_results", "scan_sessions", kSettingsBox};
  // The boxes the version pass looks at, in this order.
  static constexpr std::array<const char*, 8> kVersionedBoxes = {
      "students",         "exams",        "exam_folders", "external_files", "committees",
      "session_students", "exam_results", "scan_sessions"};
  static constexpr int kOpenAttempts = 4;

  using Options = RecordStoreOptions;

  // The process-wide store: its folder is the record-store folder of AppDirectories and
  // its key lives in the key file of the app-data folder (FileKeyStorage, which keeps
  // that folder to this user alone).
  static RecordStore& instance();
  // The process-wide store as a new process finds it: closed, its lock let go, and its
  // folder and key found again from AppDirectories at the next initialize (for tests
  // that start the program more than once, each time in a HOME of its own).
  static void resetForTesting();

  // A store over `folder` whose key is kept in `keys` (which must outlive it).
  RecordStore(std::filesystem::path folder, SecureKeyStorage& keys, Options options = {});
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  ~RecordStore();

  // Takes the store lock (lockStore), finishes or undoes a swap an ended process left,
  // opens the ten boxes, then runs the version pass. Boxes held by another copy are
  // tried again after 250, 500 and 750 ms, then RecordStoreAlreadyRunningException. Any other
  // failure is thrown at once (StoreKeyUnavailableError, BoxCannotOpen, BoxIoError).
  // Calls after a success return at once.
  void initialize();
  // Takes the lock of the whole store when this service does not hold it yet: tried
  // again after 250, 500 and 750 ms, then RecordStoreAlreadyRunningException. Held until the
  // service is destroyed, through close() too, so that nothing else starts on the store
  // while a swap runs or after it.
  void lockStore();
  bool holdsStoreLock() const { return lock_ && lock_->held(); }
  bool isInitialized() const { return initialized_; }

  // The open box; BoxNotOpen when it is not open.
  std::shared_ptr<Box> getBox(std::string_view name) const;
  std::shared_ptr<Box> getSettingsBox() const { return getBox(kSettingsBox); }
  // The box, opened with the store cipher when it is not open yet.
  std::shared_ptr<Box> ensureBoxOpen(std::string_view name);
  // schoolId + "_" + id.
  static std::string generateKey(std::string_view schoolId, std::string_view id);
  // The store cipher, made from the stored key on the first call and kept for the run.
  const BoxCipher& cipher();

  const std::filesystem::path& folder();
  SecureKeyStorage& keyStorage();

  // True when the box is open in this store.
  bool isBoxOpen(std::string_view name) const { return store_.isOpen(name); }
  // Closes every open box; the store must be initialised again before use (a new
  // start reads the stored key again). Failures are logged and the rest still close.
  // The store lock stays held.
  void close();

private:
  RecordStore() = default;
  void resolveDefaults();
  void openBoxes();
  void runVersionPass();
  void checkVersion(Box& settings, const char* boxName);

  std::optional<std::filesystem::path> folder_;
  SecureKeyStorage* keys_ = nullptr;
  std::unique_ptr<SecureKeyStorage> ownKeys_;
  Options options_;
  std::unique_ptr<StoreLock> lock_; // released after every box has closed
  BoxStore store_;
  std::optional<BoxCipher> cipher_;
  bool initialized_ = false;
};

} // namespace veskar::store
