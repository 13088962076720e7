#pragma once

#include <cstdint>
#include <string>

namespace veskar::correction {

// A stimulus picture made ready for the sheet.
struct CompressedStimulus {
  std::string imageData;  // the JPEG bytes as base64 text
  std::int64_t width = 0; // pixels of the stored picture
  std::int64_t height = 0;

  friend bool operator==(const CompressedStimulus&, const CompressedStimulus&) = default;
};

} // namespace veskar::correction
