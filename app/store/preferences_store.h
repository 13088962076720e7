#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::store {

// The preferences file could not be parsed (or does not hold a JSON object).
class PreferencesFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reading or writing the preferences file failed for another reason.
class PreferencesIoError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Small named values that live outside the record store: one JSON object in one
// file, rewritten whole and atomically (temporary file, flush to disk, rename) on
// every change. Values keep their kinds: a getter of the wrong kind gives none, so
// an integer never reads as a real nor a real as an integer. Values of other kinds
// found in the file are kept as they are but read as none.
class PreferencesStore {
public:
  static constexpr const char* kFileName = "preferences.json";
  // The file a write leaves behind when it is cut short; part of the store's files.
  static constexpr const char* kTemporaryFileName = "preferences.json.tmp";

  // Opens the store kept in `folder` (the file need not exist yet; the folder is
  // created on the first write). Throws PreferencesFormatError when the file cannot
  // be parsed, PreferencesIoError when it cannot be read.
  static std::unique_ptr<PreferencesStore> open(const std::filesystem::path& folder);

  // The files of a store in `folder`: the current file and the temporary file.
  static std::vector<std::filesystem::path> backingFiles(const std::filesystem::path& folder);

  const std::filesystem::path& filePath() const { return file_; }

  bool containsKey(std::string_view key) const;
  std::vector<std::string> getKeys() const;

  std::optional<std::string> getString(std::string_view key) const;
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<long long> getInt(std::string_view key) const;
  std::optional<double> getDouble(std::string_view key) const;
  std::optional<std::vector<std::string>> getStringList(std::string_view key) const;

  // Each change is written before it returns; on a write failure it throws
  // PreferencesIoError and the store keeps its previous values.
  void setString(std::string_view key, std::string_view value);
  void setBool(std::string_view key, bool value);
  void setInt(std::string_view key, long long value);
  void setDouble(std::string_view key, double value);
  void setStringList(std::string_view key, const std::vector<std::string>& value);
  void remove(std::string_view key);
  void clear();

  // Reads the file again (throws as `open` does).
  void reload();

private:
  explicit PreferencesStore(std::filesystem::path file) : file_(std::move(file)) {}

  std::optional<nlohmann::ordered_json> valueOf(std::string_view key) const;
  void change(const std::function<void(nlohmann::ordered_json&)>& edit);
  static nlohmann::ordered_json readFile(const std::filesystem::path& file);
  void writeFile(const nlohmann::ordered_json& values) const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

// Opens the store in `folder`, repairing a store whose file cannot be parsed: a
// warning is logged, the store's files are deleted and it is opened again and
// cleared; when that fails to parse too, the files are deleted once more and a third
// opening's failure goes to the caller. Other failures go to the caller at once.
// Only the preferences are lost; nothing else in the folder is touched.
std::unique_ptr<PreferencesStore> openPreferencesWithRepair(const std::filesystem::path& folder);

} // namespace veskar::store
