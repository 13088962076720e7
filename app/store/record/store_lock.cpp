#include "store/record/store_lock.h"

#include "store/box/box_errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
  if (fd_ >= 0) return true;
  std::error_code ec;
  fs::create_directories(path_.parent_path(), ec);
  int fd;
  do
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) throw BoxIoError("Cannot open the store lock " + path_.string() + ": " + std::strerror(errno));
  int result;
  do
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return false;
    throw BoxIoError("Cannot lock " + path_.string() + ": " + std::strerror(err));
  }
  fd_ = fd;
  return true;
}

// Closing the descriptor ends the lock; a child process that shares it (fork) keeps it
// until it ends as well, which is what a swap finished in a child needs.
void StoreLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

} // namespace veskar::store
