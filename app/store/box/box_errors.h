#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace veskar::store {

// Every failure of the box store derives from this.
struct BoxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Another process holds the box's lock file. The record store retries on exactly this.
struct BoxAccessRefused : BoxError {
  using BoxError::BoxError;
};

// A damaged box file or one written with another key. The file is left as it is.
// The open names the box and its file, and the offset of the damage when it is known.
struct BoxCannotOpen : BoxError {
  using BoxError::BoxError;
  BoxCannotOpen(const std::string& what, std::string boxName, std::filesystem::path boxFile,
                std::optional<uint64_t> at)
      : BoxError(what), box(std::move(boxName)), file(std::move(boxFile)), offset(at) {}
  std::string box;
  std::filesystem::path file;
  std::optional<uint64_t> offset;
};

// The frame at `offset` ends past the file, has an impossible length or (not as the
// first frame) fails its checksum. When no valid frame follows, it is the end of a
// write cut short and the open cuts it off (after keeping a copy); otherwise the box is
// damaged inside and cannot be opened. It never reaches callers of the store.
struct BoxTornTail : BoxError {
  BoxTornTail(const std::string& what, uint64_t at) : BoxError(what), offset(at) {}
  uint64_t offset;
};

// A key or value that cannot be stored; nothing was written and the index is unchanged.
struct BoxRefused : BoxError {
  using BoxError::BoxError;
};

// An operation on a box that is not open (or a name that is not open).
struct BoxNotOpen : BoxError {
  using BoxError::BoxError;
};

// A file-system call failed (reading, writing, renaming, creating the folder).
struct BoxIoError : BoxError {
  using BoxError::BoxError;
};

} // namespace veskar::store
