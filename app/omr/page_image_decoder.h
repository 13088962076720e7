#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <optional>
#include <span>

namespace veskar::omr {

// Width and height of an image as its file header states them.
struct ImageHeader {
  int width = 0;
  int height = 0;
};

// The largest page decoded, in pixels: an A4 or legal page scanned at 600 dpi
// fits; a header that asks for more is refused before any pixel is allocated.
inline constexpr long long kMaxPagePixels = 50'000'000;

// The size of a PNG or JPEG file read from its header alone; none for any other
// content, a truncated header or a zero side.
std::optional<ImageHeader> readImageHeader(std::span<const uint8_t> bytes);

// The file decoded by OpenCV as one grey byte a pixel. An empty image when the
// bytes are not a PNG or JPEG file, when the header states more than
// kMaxPagePixels, or when the decoder gives nothing. Decoder exceptions pass.
cv::Mat decodeGreyImage(std::span<const uint8_t> bytes);

// The same at 1/`reduction` of its size (2, 4 or 8): a JPEG file by the JPEG decoder
// itself (its DCT blocks scaled, a fraction of the work), a PNG file decoded whole
// and reduced by block means. Other reductions decode the whole image.
cv::Mat decodeGreyImage(std::span<const uint8_t> bytes, int reduction);

// True for a JPEG file (by its first bytes).
bool isJpeg(std::span<const uint8_t> bytes);

} // namespace veskar::omr
