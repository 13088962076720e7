#include "omr/page_image_decoder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace veskar::omr {

namespace {

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t bigEndian16(const uint8_t* p) {
  return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

std::optional<ImageHeader> sized(uint32_t width, uint32_t height) {
  constexpr uint32_t kMaxSide = uint32_t(std::numeric_limits<int>::max());
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  return ImageHeader{int(width), int(height)};
}

// The signature, then the IHDR chunk, which must come first.
std::optional<ImageHeader> pngHeader(std::span<const uint8_t> b) {
  static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), b.begin())) return std::nullopt;
  if (bigEndian32(&b[8]) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
    return std::nullopt;
  return sized(bigEndian32(&b[16]), bigEndian32(&b[20]));
}

// Walks the marker segments up to the first start-of-frame (the frame the
// decoder reads); a scan or the end before it means no size.
std::optional<ImageHeader> jpegHeader(std::span<const uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t i = 2;
  while (i < b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    while (i < b.size() && b[i] == 0xFF)
      ++i; // fill bytes
    if (i >= b.size()) return std::nullopt;
    const uint8_t marker = b[i++];
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    if (i + 2 > b.size()) return std::nullopt;
    const uint32_t length = bigEndian16(&b[i]);
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || i + 7 > b.size()) return std::nullopt;
      return sized(bigEndian16(&b[i + 5]), bigEndian16(&b[i + 3]));
    }
    i += length;
  }
  return std::nullopt;
}

} // namespace

std::optional<ImageHeader> readImageHeader(std::span<const uint8_t> bytes) {
  if (auto png = pngHeader(bytes)) return png;
  return jpegHeader(bytes);
}

bool isJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

cv::Mat decodeGreyImage(std::span<const uint8_t> bytes) {
  return decodeGreyImage(bytes, 1);
}

cv::Mat decodeGreyImage(std::span<const uint8_t> bytes, int reduction) {
  const auto header = readImageHeader(bytes);
  if (!header || (long long)header->width * header->height > kMaxPagePixels) return cv::Mat();
  if (bytes.size() > size_t(std::numeric_limits<int>::max())) return cv::Mat();
  // A view of the bytes; imdecode only reads them.
  const cv::Mat encoded(1, int(bytes.size()), CV_8UC1, const_cast<uint8_t*>(bytes.data()));
  int flags = cv::IMREAD_GRAYSCALE;
  if (isJpeg(bytes)) {
    if (reduction == 2) flags = cv::IMREAD_REDUCED_GRAYSCALE_2;
    if (reduction == 4) flags = cv::IMREAD_REDUCED_GRAYSCALE_4;
    if (reduction == 8) flags = cv::IMREAD_REDUCED_GRAYSCALE_8;
    return cv::imdecode(encoded, flags);
  }
  cv::Mat page = cv::imdecode(encoded, flags);
  if (page.empty() || (reduction != 2 && reduction != 4 && reduction != 8)) return page;
  // Each pixel the mean of a block of reduction x reduction (the resizer's fast
  // path for a whole factor), the size rounded up as the JPEG decoder rounds it.
  cv::Mat reduced;
  cv::resize(page, reduced,
             cv::Size((page.cols + reduction - 1) / reduction, (page.rows + reduction - 1) / reduction), 0, 0,
             cv::INTER_AREA);
  return reduced;
}

} // namespace veskar::omr
