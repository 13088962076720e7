#pragma once

#include "core/codec.h"
#include "store/key/secure_key_storage.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veskar::store {

// A swap that failed and was undone: the previous box files are back and the stored
// key is unchanged. what() is the failure's own text.
struct StoreSwapError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The next start found a swap it cannot safely finish or undo (a box file that is
// neither the previous one nor provably the new one). Nothing was moved or deleted, the
// journal stays; what() is the Arabic text the start-up error view shows.
struct StoreSwapUndecided : std::runtime_error {
  StoreSwapUndecided(const std::filesystem::path& storeFolder, const std::filesystem::path& preRestore,
                     const std::filesystem::path& journal);
};

// Replaces every box file of a store folder with the files of a staging folder and the
// stored key with a new one (or the same one), so that an interrupted swap never leaves old and new boxes
// mixed. A journal beside the store ("<store>.restore-journal.json": the folders, the
// new file names and their SHA-256, the previous file names, the SHA-256 of the new key,
// never the key itself) lets the next start finish a swap whose files and key were all
// placed, or undo any other.
class StoreSwap {
public:
  // The steps after which `afterStep` is called (a test ends the process there).
  enum Step {
    journalWritten = 1,
    oldFileMovedAside,
    newFilePlaced,
    newFilesPlaced,
    keyWritten,
    journalRemoved
  };

  struct Plan {
    std::filesystem::path storeFolder;
    std::filesystem::path stagingFolder; // a sibling of the store folder, holding the new files
    std::vector<std::string> names;      // the new box files' names, in writing order
    Bytes key;                           // the new store key (32 bytes)
  };

  // Runs the swap under the store lock (StoreLock); the previous files wait in
  // "<store>.pre-restore-<epochMs>" until the key is stored, then that folder and the staging folder are
  // deleted. Any failure is undone and thrown as StoreSwapError. Needs the store closed.
  static void run(const Plan& plan, SecureKeyStorage& keys, long long epochMs,
                  const std::function<void(Step)>& afterStep = {});

  // Finishes or undoes a swap left by an ended process, then removes what ended swaps
  // left beside the store. Needs the store lock (no swap may be running). A journal is
  // acted on only when its folders are this store's own staging and pre-restore
  // siblings and its names are plain box file names; any other journal is removed
  // unheeded. Undoing deletes no file that is not provably a new one (its digest is the
  // journal's) and keeps every box the swap did not touch; when a box file can be
  // neither, it throws StoreSwapUndecided and changes nothing. Returns true when a
  // swap was finished (the new data is in place).
  static bool recover(const std::filesystem::path& storeFolder, SecureKeyStorage& keys);

  // "<store>.restore-staging-<epochMs>": where the new box files of a swap are written.
  static std::filesystem::path stagingFolderFor(const std::filesystem::path& storeFolder, long long epochMs);

  static std::filesystem::path journalPath(const std::filesystem::path& storeFolder);
  // The box files directly in `folder` (regular files ending in ".hive"), sorted by path.
  static std::vector<std::filesystem::path> listBoxFiles(const std::filesystem::path& folder);
  // Lower-case hexadecimal SHA-256.
  static std::string sha256Hex(const uint8_t* data, size_t size);
};

} // namespace veskar::store
