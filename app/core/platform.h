#pragma once

// The few calls of the operating system that the standard library does not offer,
// each with a POSIX and a Windows body. Everything else uses std::filesystem and the
// standard streams.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace veskar::platform {

// A file opened for writing through the operating system's own handle (so that its
// data can be flushed to the disk), not inherited by programs this one starts, and
// closed when it goes. Every failure throws std::filesystem::filesystem_error naming
// the file.
class OutputFile {
public:
  enum class Mode {
    truncate,  // created if missing, emptied if present
    append,    // created if missing, written at its end
    createNew, // created; fails if anything has the name
  };
  // `permissions` apply to a file it creates on POSIX systems; on Windows a new file
  // takes its folder's.
  OutputFile(const std::filesystem::path& path, Mode mode, unsigned permissions = 0600);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  // The data written so far, and the file's size, reach the disk.
  void sync();
  void close();

private:
  std::filesystem::path path_;
  std::intptr_t handle_;
};

// A file read and written at explicit offsets through the operating system's own
// handle, not inherited by programs this one starts, and closed when it goes. Calls
// report failures as error codes of std::system_category (errno on POSIX systems,
// GetLastError on Windows) and never throw. On Windows the file is shared for reading,
// writing and deleting, so that it may be renamed over or deleted while open, as on
// POSIX systems.
class RandomAccessFile {
public:
  enum class Mode {
    read,            // an existing file, read only
    readWrite,       // an existing file
    readWriteCreate, // created if missing
    writeTruncate,   // created if missing, emptied if present
    writeNew,        // created; fails (file_exists) if anything has the name
  };

  RandomAccessFile() = default;
  ~RandomAccessFile();
  RandomAccessFile(RandomAccessFile&& other) noexcept;
  RandomAccessFile& operator=(RandomAccessFile&& other) noexcept;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // Closes a file this one holds first. A file it creates gets `permissions` on POSIX
  // systems; on Windows it takes its folder's.
  std::error_code open(const std::filesystem::path& path, Mode mode, unsigned permissions = 0600) noexcept;
  bool isOpen() const noexcept { return handle_ != -1; }
  void close() noexcept;

  // Writes all `size` bytes at `offset`.
  std::error_code writeAt(const void* data, std::size_t size, std::uint64_t offset) noexcept;
  // Reads up to `size` bytes at `offset` into `got`; fewer only at the end of the file.
  std::error_code readAt(void* data, std::size_t size, std::uint64_t offset, std::size_t& got) const noexcept;
  std::error_code size(std::uint64_t& bytes) const noexcept;
  // Cuts the file to `bytes` (or lengthens it with zeros).
  std::error_code resize(std::uint64_t bytes) noexcept;
  // The data written so far, and the file's size, reach the disk.
  std::error_code syncData() noexcept;

  // Takes an exclusive lock on the file without waiting: `taken` is false when another
  // process (or another handle of this one) holds it. The lock ends when the file
  // closes. It is advisory on POSIX systems; on Windows it keeps other processes from
  // the file's first byte.
  std::error_code tryLock(bool& taken) noexcept;

  // Whether `path` names this very file now (false once it was deleted or replaced).
  bool isFileAt(const std::filesystem::path& path) const noexcept;

private:
  std::intptr_t handle_ = -1;
};

// Renames `from` to `to` unless something has that name (then file_exists, or on some
// systems directory_not_empty); the check and the rename are one step where the file
// system can do that. Never throws.
std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

// Flushes the data of the file at `path` to the disk. False when it cannot be opened
// or flushed.
bool syncFile(const std::filesystem::path& path) noexcept;

// Makes the names created, renamed or removed in `folder` durable (POSIX: the folder
// itself is flushed). Windows keeps names in its file system's journal: nothing to do.
// False when the folder cannot be flushed.
bool syncFolder(const std::filesystem::path& folder) noexcept;

// Writes `bytes` to `temporary` (removed first, made anew), flushes them to the disk,
// renames the file over `file` and makes the rename durable: `file` then holds either
// its old bytes or the new ones, whenever the program or the machine stops. The
// temporary file is removed on failure.
void replaceFileDurably(const std::filesystem::path& file, std::string_view bytes,
                        const std::filesystem::path& temporary, unsigned permissions = 0600);

// Makes a new folder in `parent`, named `prefix` and six more characters, that no other
// process holds and (on POSIX systems) only this user can enter; none when it cannot.
std::optional<std::filesystem::path> makeUniqueFolder(const std::filesystem::path& parent,
                                                      std::string_view prefix);

// Whether `path` is a folder itself (not a link to one) that belongs to this user.
bool isOwnFolder(const std::filesystem::path& path);

// The calendar fields of a moment, in UTC or in the machine's time zone.
std::tm utcFields(std::time_t moment);
std::tm localFields(std::time_t moment);

// Names the calling thread for debuggers and system monitors (a name longer than the
// system takes is cut).
void nameThisThread(const std::string& name);

// The processor cores the process may run on (its affinity; at least 1).
int usableProcessorCores();

// Keeps the calling thread on one processor core, or the whole process on the listed
// cores (numbered from 0); false when the system refuses.
bool keepThisThreadOn(int core);
bool keepProcessOn(const std::vector<int>& cores);

// This process's id.
unsigned long processId();

} // namespace veskar::platform
