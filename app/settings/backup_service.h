#pragma once

#include "core/codec.h"
#include "core/date_time.h"
#include "settings/backup_errors.h"
#include "store/preferences_store.h"
#include "store/record/record_store.h"
#include "store/record/store_swap.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace veskar::settings {

// What a backup file says of itself before any passphrase is asked.
struct BackupInfo {
  DateTime createdAt;
  long long fileCount = 0;
  long long totalBytes = 0;
};

// The running store a backup reads and a restore replaces.
struct BackupTarget {
  store::RecordStore* recordStore = nullptr;
  store::PreferencesStore* prefs = nullptr;
  std::filesystem::path backupsFolder;
  std::filesystem::path tempFolder; // private copies of chosen files; empty: the system's

  // The program's own store, preferences and backups folder.
  static BackupTarget standard();
};

// The box files and the key, read while nothing writes to the store.
struct BackupSnapshot {
  std::vector<std::pair<std::string, std::string>> files; // name, bytes
  Bytes key;
};

// A checked backup whose box files wait, inflated and verified, in a staging folder
// beside the store. Discarded (staging deleted) unless committed.
class PreparedRestore {
public:
  PreparedRestore() = default;
  PreparedRestore(PreparedRestore&& other) noexcept : plan(std::move(other.plan)) {
    other.plan.stagingFolder.clear();
  }
  PreparedRestore& operator=(PreparedRestore&&) = delete;
  PreparedRestore(const PreparedRestore&) = delete;
  ~PreparedRestore();
  store::StoreSwap::Plan plan;
};

// Passphrase-protected backups of the whole record store (the box files as they lie on
// disk, and the store key sealed under a key derived from the passphrase), and the
// restore from such a file. The slow parts (key derivation, archive work) are the ones
// marked "worker": they touch no open box and may run on any thread. The parts that
// read or close the open store run on the store's thread.
class BackupService {
public:
  static constexpr int kIterations = 210000;
  static constexpr long long kMinIterations = 10000;
  static constexpr long long kMaxIterations = 10000000;
  // A restore inflates no box file past this, nor all of them past the total; the sizes
  // the manifest gives are checked against both before anything is written.
  static constexpr uint64_t kMaxBoxBytes = 1ull << 30;
  static constexpr uint64_t kMaxInflatedTotal = 2ull << 30;
  // The summary refuses a listed size, or a total of them, beyond this (2^53 bytes).
  static constexpr uint64_t kMaxListedBytes = 1ull << 53;
  // A chosen file larger than this cannot be a backup (its content is stored, at worst).
  static constexpr uint64_t kMaxBackupFileBytes = kMaxInflatedTotal + (64ull << 20);
  static constexpr const char* kRestorePendingKey = "data_restore_pending";

  // The whole backup on the calling thread; returns the written file's path.
  static std::filesystem::path createBackup(BackupTarget& target, const std::string& passphrase);
  // Steps on the store's thread: compacts the open boxes, then reads every box file and
  // the key. Throws BackupException when there is no box file or no stored key.
  static BackupSnapshot takeSnapshot(BackupTarget& target);
  // Worker: seals the key, writes "veskar_backup_<stamp>.vskrbak" (replacing a file of
  // that name) and returns its path.
  static std::filesystem::path writeBackup(const BackupSnapshot& snapshot, const std::string& passphrase,
                                           const std::filesystem::path& backupsFolder,
                                           int iterations = kIterations);

  // Worker: the summary of a backup file, checked as far as its manifest. A listed size
  // outside 0..kMaxListedBytes, or a total beyond it, is no backup of ours.
  static BackupInfo peekBackupInfo(const std::filesystem::path& file,
                                   const std::filesystem::path& tempFolder = {});

  // The whole restore on the calling thread.
  static void restoreBackup(BackupTarget& target, const std::filesystem::path& file,
                            const std::string& passphrase);
  // Worker: every check, the key opened and every box file inflated and verified into a
  // staging folder beside `storeFolder`. Changes nothing of the store.
  static PreparedRestore prepareRestore(const std::filesystem::path& file, const std::string& passphrase,
                                        const std::filesystem::path& storeFolder,
                                        const std::filesystem::path& tempFolder = {});
  // Store's thread: closes the store for the rest of the run and swaps the files and the
  // key in. Throws BackupException "فشلت عملية الاستعادة: …" after undoing a failed swap.
  static void commitRestore(BackupTarget& target, PreparedRestore prepared,
                            const std::function<void(store::StoreSwap::Step)>& afterStep = {});

  // Compacts each named box that is open; failures are logged and skipped.
  static void compactOpenBoxes(store::RecordStore& recordStore, const std::vector<std::string>& names);
  static std::vector<std::filesystem::path> _listFiles(const std::filesystem::path& folder);
  static nlohmann::ordered_json _readManifest(const std::filesystem::path& file,
                                              const std::filesystem::path& tempFolder = {});
  static void _markRestorePending(store::PreferencesStore& prefs);

  // Removes the private copies that ended restores and summaries left in `tempFolder`
  // (a folder "veskar-backup-XXXXXX" of this user holding at most its file "copy", or a
  // file of that name); for the start, while no other copy of the program can be using
  // them. Anything else there stays.
  static void removeLeftoverCopies(const std::filesystem::path& tempFolder);

  // True for a name a restore accepts: [a-z0-9_]{1,64}".hive", not a device name.
  static bool isBoxFileName(const std::string& name);
};

} // namespace veskar::settings
