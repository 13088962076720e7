#pragma once

#include <cstdint>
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
struct BoxCannotOpen : BoxError {
  using BoxError::BoxError;
};

// The file ends inside a frame (a write cut short). The open cuts such a tail off
// (after keeping a copy); it never reaches callers of the store.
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
