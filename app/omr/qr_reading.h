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

// The QR code of a grey image read as it is, else enlarged to twice its width and
// height with nearest-neighbour sampling: the reader's local (hybrid) binarizer and
// its try-harder search. None when the reader finds no code, fails, or the trimmed
// text is empty.
std::optional<QrReading> readQr(const cv::Mat& grey);

// The QR code of the part of a scan where a code is printed, at the scan's own
// pixels, for a code the straightened page lost: a long code printed small has about
// two pixels a module on the sheet's grid, where a slight blur or a fraction of a
// degree of turn merges its modules, while the scan still holds them. Read as readQr
// does, then enlarged three to five times by cubic interpolation, sharpened or not,
// which lets the reader's grid fall on the modules' middles. An enlargement is made
// smaller where it would pass kMaxEnlargedQrPixels; a part with too little ink to be a
// code (an empty box, blank paper) is not enlarged at all.
std::optional<QrReading> readQrThoroughly(const cv::Mat& grey);

inline constexpr double kMaxEnlargedQrPixels = 6'000'000;

} // namespace veskar::omr
