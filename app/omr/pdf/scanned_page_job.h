#pragma once

#include "core/codec.h"

#include <optional>

namespace veskar::omr {

// One rasterised page of a scanned PDF, handed by copy to the encoding worker.
struct ScannedPageJob {
  Bytes pixels; // RGBA, row after row
  int width = 0;
  int height = 0;
  int maximumSide = 2000;
  int quality = 92;
};

// JPEG bytes of the page, scaled down (nearest neighbour) so that its longer side
// is at most `maximumSide`; none when the page cannot be encoded.
std::optional<Bytes> encodeScannedPage(const ScannedPageJob& job);

} // namespace veskar::omr
