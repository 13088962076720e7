#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct zip;

namespace veskar::settings {

// Read access to a ZIP archive over libzip. Entries are found only by their exact
// stored names and inflated as a stream: no entry name ever becomes a path.
class ZipReader {
public:
  // Throws BackupInvalidFormatException when the file is not a readable ZIP archive.
  explicit ZipReader(const std::filesystem::path& file);
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  ~ZipReader();

  // Every entry's stored name, in archive order.
  std::vector<std::string> names() const;
  // The first file entry (folder entries skipped) named exactly `name`.
  std::optional<uint64_t> findFile(const std::string& name) const;

  // The inflated length the archive's directory gives for the entry (a claim, checked
  // only while inflating).
  std::optional<uint64_t> declaredSize(uint64_t index) const;

  // Inflates the entry in pieces into `sink`; returns the inflated length. Throws
  // EntryTooLarge as soon as more than `limit` bytes come out, std::runtime_error when
  // the entry cannot be read or its checksum fails.
  struct EntryTooLarge {};
  uint64_t stream(uint64_t index, uint64_t limit,
                  const std::function<void(const uint8_t*, size_t)>& sink) const;

private:
  struct zip* archive_ = nullptr;
};

// Writes a new archive (default compression) with the entries in the given order.
// Throws std::runtime_error when the archive cannot be written.
void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, const std::string*>>& entries);

} // namespace veskar::settings
