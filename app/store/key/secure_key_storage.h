#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace veskar::store {

// Named text entries kept for the current user only. The record store keeps its
// key here; nothing read from it is ever logged.
class SecureKeyStorage {
public:
  virtual ~SecureKeyStorage() = default;
  // The entry's text, or none when there is no such entry. Throws when the storage
  // cannot be read.
  virtual std::optional<std::string> read(const std::string& name) = 0;
  // Creates or replaces the entry. Throws when it cannot be stored.
  virtual void write(const std::string& name, const std::string& value) = 0;
};

// Entries in one file inside a folder that only this user may enter (mode 0700),
// the file itself mode 0600, replaced atomically on every write.
class FileKeyStorage final : public SecureKeyStorage {
public:
  explicit FileKeyStorage(std::filesystem::path folder);
  std::optional<std::string> read(const std::string& name) override;
  void write(const std::string& name, const std::string& value) override;

  static constexpr const char* kFileName = "secure_storage.json";
  const std::filesystem::path& file() const { return file_; }

private:
  std::map<std::string, std::string> load() const;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

// Entries in memory, for tests.
class MemoryKeyStorage final : public SecureKeyStorage {
public:
  std::optional<std::string> read(const std::string& name) override;
  void write(const std::string& name, const std::string& value) override;
  std::map<std::string, std::string> entries;
  bool failReads = false;
  bool failWrites = false;
};

} // namespace veskar::store
