#include "core/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veskar::platform {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void platformFail(const char* what, const fs::path& path, int code) {
  throw fs::filesystem_error(what, path, std::error_code(code, std::system_category()));
}

#ifdef _WIN32
HANDLE platformHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}
#endif

} // namespace

OutputFile::OutputFile(const fs::path& path, Mode mode, [[maybe_unused]] unsigned permissions) : path_(path) {
#ifdef _WIN32
  const DWORD disposition = mode == Mode::truncate ? CREATE_ALWAYS
                            : mode == Mode::append ? OPEN_ALWAYS
                                                   : CREATE_NEW;
  const DWORD access = mode == Mode::append ? FILE_APPEND_DATA : GENERIC_WRITE;
  HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) platformFail("cannot open", path, static_cast<int>(GetLastError()));
  handle_ = reinterpret_cast<std::intptr_t>(h);
#else
  const int flags = O_WRONLY | O_CLOEXEC | O_CREAT |
                    (mode == Mode::truncate ? O_TRUNC
                     : mode == Mode::append ? O_APPEND
                                            : O_EXCL);
  const int fd = ::open(path.c_str(), flags, permissions);
  if (fd < 0) platformFail("cannot open", path, errno);
  handle_ = fd;
#endif
}

OutputFile::~OutputFile() {
  if (handle_ < 0) return;
#ifdef _WIN32
  CloseHandle(platformHandle(handle_));
#else
  ::close(static_cast<int>(handle_));
#endif
}

void OutputFile::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
#ifdef _WIN32
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(platformHandle(handle_), bytes.data() + done, chunk, &n, nullptr) || n == 0)
      platformFail("cannot write", path_, static_cast<int>(GetLastError()));
#else
    const ssize_t n = ::write(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) platformFail("cannot write", path_, n < 0 ? errno : EIO);
#endif
    done += static_cast<std::size_t>(n);
  }
}

void OutputFile::sync() {
#ifdef _WIN32
  if (!FlushFileBuffers(platformHandle(handle_)))
    platformFail("cannot flush", path_, static_cast<int>(GetLastError()));
#else
  if (::fsync(static_cast<int>(handle_)) != 0) platformFail("cannot flush", path_, errno);
#endif
}

void OutputFile::close() {
  const std::intptr_t handle = handle_;
  handle_ = -1;
#ifdef _WIN32
  if (!CloseHandle(platformHandle(handle)))
    platformFail("cannot close", path_, static_cast<int>(GetLastError()));
#else
  if (::close(static_cast<int>(handle)) != 0) platformFail("cannot close", path_, errno);
#endif
}

bool syncFolder([[maybe_unused]] const fs::path& folder) noexcept {
#ifdef _WIN32
  return true;
#else
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#endif
}

void replaceFileDurably(const fs::path& file, std::string_view bytes, const fs::path& temporary,
                        unsigned permissions) {
  std::error_code ignored;
  // A leftover temporary file (or a link in its place) goes; anything else there, such
  // as a folder, stays and makes the write fail.
  if (!fs::is_directory(fs::symlink_status(temporary, ignored))) fs::remove(temporary, ignored);
  bool created = false;
  try {
    OutputFile out(temporary, OutputFile::Mode::createNew, permissions);
    created = true;
    out.write(bytes);
    out.sync();
    out.close();
    fs::rename(temporary, file);
  } catch (const fs::filesystem_error&) {
    if (created) fs::remove(temporary, ignored);
    throw;
  }
  syncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
}

std::optional<fs::path> makeUniqueFolder(const fs::path& parent, std::string_view prefix) {
#ifdef _WIN32
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) {
      seed = seed * 1103515245u + 12345u;
      name += kLetters[(seed >> 16) % (sizeof kLetters - 1)];
    }
    const fs::path folder = parent / name;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
#else
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700 and a name no other process holds.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
#endif
}

bool isOwnFolder(const fs::path& path) {
#ifdef _WIN32
  // The folders this is asked about lie in the user's own temporary folder.
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::directory && !ec;
#else
  struct stat info {};
  // lstat: a link is never followed.
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
#endif
}

std::tm utcFields(std::time_t moment) {
  std::tm fields{};
#ifdef _WIN32
  gmtime_s(&fields, &moment);
#else
  gmtime_r(&moment, &fields);
#endif
  return fields;
}

std::tm localFields(std::time_t moment) {
  std::tm fields{};
#ifdef _WIN32
  localtime_s(&fields, &moment);
#else
  localtime_r(&moment, &fields);
#endif
  return fields;
}

unsigned long processId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

} // namespace veskar::platform
