#include "store/record/store_lock.h"

#include "store/box/box_errors.h"

namespace veskar::store {
namespace fs = std::filesystem;

fs::path StoreLock::pathFor(const fs::path& storeFolder) {
  fs::path folder = storeFolder;
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder.string() + ".store-lock";
}

StoreLock::StoreLock(fs::path storeFolder) : path_(pathFor(storeFolder)) {}

StoreLock::~StoreLock() {
  release();
}

bool StoreLock::tryLock() {
  if (file_.isOpen()) return true;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  if (const auto err = file_.open(path_, platform::RandomAccessFile::Mode::readWriteCreate))
    throw BoxIoError("Cannot open the store lock " + path_.string() + ": " + err.message());
  bool taken = false;
  if (const auto err = file_.tryLock(taken)) {
    file_.close();
    throw BoxIoError("Cannot lock " + path_.string() + ": " + err.message());
  }
  if (!taken) file_.close();
  return taken;
}

// Closing the file ends the lock; on POSIX systems a child process that shares the
// descriptor (fork) keeps it until it ends as well, which is what a swap finished in a
// child needs.
void StoreLock::release() {
  file_.close();
}

} // namespace veskar::store
