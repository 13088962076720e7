#pragma once

#include "core/platform.h"

#include <filesystem>

namespace veskar::store {

// The lock of a whole record store: an exclusive lock on the file "<store>.store-lock"
// beside the store folder. The program holds it from before it looks at an unfinished
// swap until it ends, so a second copy (or a tool) never opens, recovers or swaps a
// store another process is using. The file itself stays; only the lock comes and goes.
class StoreLock {
public:
  explicit StoreLock(std::filesystem::path storeFolder);
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  // Takes the lock without waiting; false when another process holds it. Throws
  // BoxIoError when the lock file cannot be created or locked for another reason.
  bool tryLock();
  bool held() const { return file_.isOpen(); }
  void release();

  static std::filesystem::path pathFor(const std::filesystem::path& storeFolder);

private:
  std::filesystem::path path_;
  platform::RandomAccessFile file_;
};

} // namespace veskar::store
