#include "store/key/secure_key_storage.h"

#include "core/json_reader.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace veskar::store {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

} // namespace

FileKeyStorage::FileKeyStorage(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName) {}

std::map<std::string, std::string> FileKeyStorage::load() const {
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    if (!std::filesystem::exists(file_)) return {};
    fail("cannot read", file_);
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::ordered_json json;
  try {
    json = readJson(text.str());
  } catch (const JsonReadError&) {
    json = nullptr;
  }
  if (!json.is_object()) throw std::runtime_error("secure storage file is damaged");
  std::map<std::string, std::string> entries;
  for (const auto& [k, v] : json.items())
    if (v.is_string()) entries[k] = v.get<std::string>();
  return entries;
}

std::optional<std::string> FileKeyStorage::read(const std::string& name) {
  const auto entries = load();
  const auto it = entries.find(name);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

void FileKeyStorage::write(const std::string& name, const std::string& value) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (::chmod(folder_.c_str(), 0700) != 0) fail("cannot protect", folder_);
  std::map<std::string, std::string> entries;
  try {
    entries = load();
  } catch (const std::exception&) {
    // A damaged file is replaced by the entries written from now on.
  }
  entries[name] = value;
  const std::string text = nlohmann::json(entries).dump();

  const auto temp = folder_ / (std::string(kFileName) + ".tmp");
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot write", temp);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      fail("cannot write", temp);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    fail("cannot write", temp);
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    ::unlink(temp.c_str());
    fail("cannot replace", file_);
  }
}

std::optional<std::string> MemoryKeyStorage::read(const std::string& name) {
  if (failReads) throw std::runtime_error("secure storage is not available");
  const auto it = entries.find(name);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

void MemoryKeyStorage::write(const std::string& name, const std::string& value) {
  if (failWrites) throw std::runtime_error("secure storage is not available");
  entries[name] = value;
}

} // namespace veskar::store
