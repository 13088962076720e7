#pragma once

#include <stdexcept>

namespace veskar::sheet {

// A stored layout map that lacks a key or holds a value of the wrong kind.
class LayoutFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace veskar::sheet
