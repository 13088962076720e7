#pragma once

// The few calls of the operating system that the standard library does not offer,
// each with a POSIX and a Windows body. Everything else uses std::filesystem and the
// standard streams.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// This process's id.
unsigned long processId();

} // namespace veskar::platform
