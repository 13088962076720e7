#include "core/platform.h"

#include "core/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>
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

// The letter in lower case, by the system's Unicode tables.
char32_t platformLowerLetter(char32_t c) {
#ifdef _WIN32
  if (c > 0xFFFF) return c;
  wchar_t in = static_cast<wchar_t>(c);
  wchar_t out = in;
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, &in, 1, &out, 1, nullptr, nullptr, 0) != 1)
    return c;
  return static_cast<char32_t>(out);
#else
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!unicode) return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode));
#endif
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code
// point, or 0 when it starts with no such sequence.
std::size_t platformUtf8Sequence(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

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
  fs::remove(temporary, ignored);
  try {
    OutputFile out(temporary, OutputFile::Mode::createNew, permissions);
    out.write(bytes);
    out.sync();
    out.close();
    fs::rename(temporary, file);
  } catch (const fs::filesystem_error&) {
    fs::remove(temporary, ignored);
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

std::string lowerCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code = 0;
    const std::size_t n = platformUtf8Sequence(text.substr(i), code);
    if (n == 0) {
      out += text[i++]; // a byte that starts no character stays as it is
      continue;
    }
    out += n == 1 ? std::string(1, static_cast<char>(platformLowerLetter(code)))
                  : encodeUtf8(std::u32string(1, platformLowerLetter(code)));
    i += n;
  }
  return out;
}

} // namespace veskar::platform
