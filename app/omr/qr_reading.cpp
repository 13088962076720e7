#include "omr/qr_reading.h"

#include "model/record_fields.h"
#include "omr/image_views.h"

#include <ZXing/ReadBarcode.h>
// ZXing names its error kinds by function-like macros; ours bear the same names.
#undef FormatError
#undef ChecksumError
#undef UnsupportedError
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace veskar::omr {

namespace {

// The image read as it is, with the reader's local binarizer and try-harder search.
std::optional<QrReading> decodeQr(const cv::Mat& image) {
  try {
    cv::Mat grey = greyView(image);
    if (grey.empty()) return std::nullopt;
    if (!grey.isContinuous()) grey = grey.clone();
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum);
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::QRCode)
                           .setTryHarder(true)
                           .setBinarizer(ZXing::Binarizer::LocalAverage);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    std::string text = model::fields::trimmed(result.text());
    if (text.empty()) return std::nullopt;
    // The reader normalises the order of the corner points it reports, so the
    // mirror image is known from its own flag rather than from their turn.
    return QrReading{std::move(text), result.isMirrored()};
  } catch (...) {
    return std::nullopt;
  }
}

// The image enlarged `factor` times by cubic interpolation, plus `amount` times its
// difference from its Gaussian blur of `sigma` source pixels (none when 0).
cv::Mat enlargedSharpened(const cv::Mat& grey, int factor, double sigma, double amount) {
  cv::Mat large, blurred, sharpened;
  cv::resize(grey, large, cv::Size(grey.cols * factor, grey.rows * factor), 0, 0, cv::INTER_CUBIC);
  if (!(sigma > 0)) return large;
  cv::GaussianBlur(large, blurred, cv::Size(0, 0), sigma * factor);
  cv::addWeighted(large, 1 + amount, blurred, -amount, 0, sharpened);
  return sharpened;
}

// Whether a part of a scan is dark enough to hold a QR code: a code darkens about half
// of its square, and the part around it is not twice as large, so a part with less
// than kLeastCodeInk of its pixels darker than 0.8 of its paper's grey (its brightest
// tenth; printed black fades to no more than that) holds none. Such is the empty box
// of a sheet printed without its code, or blank paper.
bool mayHoldCode(const cv::Mat& grey) {
  constexpr double kLeastCodeInk = 0.1;
  std::array<std::size_t, 256> histogram{};
  for (int y = 0; y < grey.rows; ++y) {
    const uint8_t* row = grey.ptr<uint8_t>(y);
    for (int x = 0; x < grey.cols; ++x)
      ++histogram[row[x]];
  }
  const std::size_t total = std::size_t(grey.rows) * std::size_t(grey.cols);
  std::size_t below = 0;
  int paper = 0;
  while (paper < 255 && below + histogram[std::size_t(paper)] <= total * 9 / 10)
    below += histogram[std::size_t(paper++)];
  std::size_t dark = 0;
  for (int v = 0; v < 256 && v < 0.8 * paper; ++v)
    dark += histogram[std::size_t(v)];
  return double(dark) >= kLeastCodeInk * double(total);
}

} // namespace

std::optional<QrReading> readQr(const cv::Mat& grey) {
  if (auto code = decodeQr(grey)) return code;
  try {
    cv::Mat enlarged;
    cv::resize(greyView(grey), enlarged, cv::Size(grey.cols * 2, grey.rows * 2), 0, 0, cv::INTER_NEAREST);
    return decodeQr(enlarged);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<QrReading> readQrThoroughly(const cv::Mat& image) {
  if (auto code = readQr(image)) return code;
  // Each way reads codes the others miss; in this order they read the most with the
  // fewest tries (measured with `omrdev keyqr-scans`).
  struct Enlargement {
    int factor;
    double sigma; // source pixels; 0: not sharpened
    double amount;
  };
  static constexpr Enlargement kEnlargements[] = {{4, 1.0, 1.0}, {3, 1.0, 1.5}, {5, 0, 0}};
  try {
    const cv::Mat grey = greyView(image);
    const double area = double(grey.cols) * grey.rows;
    if (!(area > 0) || !mayHoldCode(grey)) return std::nullopt;
    const int largest = int(std::sqrt(kMaxEnlargedQrPixels / area));
    if (largest < 2) return std::nullopt;
    for (const Enlargement& e : kEnlargements)
      if (auto code = decodeQr(enlargedSharpened(grey, std::min(e.factor, largest), e.sigma, e.amount)))
        return code;
  } catch (...) {
  }
  return std::nullopt;
}

} // namespace veskar::omr
