#pragma once

#include "core/codec.h"
#include "correction/compressed_stimulus.h"

#include <cstddef>
#include <optional>

namespace veskar::correction {

// Shrinks a picture chosen for an essay stimulus: wider than an essay block on
// the sheet it is scaled down to that width (proportional height, source pixels
// averaged), then stored as JPEG. Runs on the calling thread; the designer calls
// it through compressStimulus (services), off the UI thread.
struct StimulusCompressor {
  static constexpr int kMaxWidth = 1044; // the width of an essay block on the sheet
  static constexpr int kJpegQuality = 85;
  static constexpr std::size_t kMaxJpegBytes = 1'572'864; // 1.5 MiB

  // None when the bytes are not a picture the image codec can decode, or when the
  // JPEG is larger than kMaxJpegBytes.
  static std::optional<CompressedStimulus> compress(const veskar::Bytes& bytes);
};

} // namespace veskar::correction
