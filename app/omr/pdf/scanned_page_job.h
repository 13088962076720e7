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

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The size a page of `width` x `height` pixels is kept at: unchanged when its longer side
// is at most `maximumSide`; otherwise that side becomes `maximumSide` and the other keeps
// the proportion, rounded to whole pixels (at least 1).
PixelSize keptPageSize(double width, double height, int maximumSide);

// The pixel size a PDF page of the given size in points is rendered at: `dotsPerInch`,
// reduced to the kept size, so a page is never rendered larger than it is kept whatever
// size it declares. None for a page without area or with a size that is not a number.
std::optional<PixelSize> scannedPageRenderSize(double widthPoints, double heightPoints, int dotsPerInch,
                                               int maximumSide);

// JPEG bytes of the page, scaled down (nearest neighbour) so that its longer side
// is at most `maximumSide`; none when the page cannot be encoded.
std::optional<Bytes> encodeScannedPage(const ScannedPageJob& job);

} // namespace veskar::omr
