#pragma once

#include <stdexcept>

namespace veskar::sheet {

// A sheet that could not be rendered, encoded or written as a document.
class SheetRenderError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace veskar::sheet
