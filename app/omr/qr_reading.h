#pragma once

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>

namespace veskar::omr {

// The text of a QR code read from a page, and whether it was read from the
// code's mirror image.
struct QrReading {
  std::string text; // trimmed, never empty
  bool mirrored = false;
};

// The QR code of a grey image read as it is (scale 1) or enlarged to twice its
// width and height with nearest-neighbour sampling (scale 2): the reader's local
// (hybrid) binarizer and its try-harder search. None when the reader finds no
// code, fails, or the trimmed text is empty.
std::optional<QrReading> decodeQrAtScale(const cv::Mat& grey, int scale);

} // namespace veskar::omr
