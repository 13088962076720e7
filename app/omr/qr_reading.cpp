#include "omr/qr_reading.h"

#include "omr/image_views.h"

#include <ZXing/ReadBarcode.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <string_view>

namespace veskar::omr {

namespace {

// UTF-8 forms of the Unicode white space besides ASCII, and the byte order mark.
constexpr std::array<std::string_view, 19> kWideSpaces{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
constexpr std::string_view kByteOrderMark = "\uFEFF";

// Length of the white space that starts (or ends, when atEnd) the text; 0 when none.
size_t spaceAt(std::string_view s, bool atEnd) {
  if (s.empty()) return 0;
  const char c = atEnd ? s.back() : s.front();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  auto matches = [&](std::string_view w) { return atEnd ? s.ends_with(w) : s.starts_with(w); };
  for (std::string_view w : kWideSpaces)
    if (matches(w)) return w.size();
  return matches(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

} // namespace

std::string trimmedText(const std::string& text) {
  std::string_view s = text;
  while (size_t n = spaceAt(s, false))
    s.remove_prefix(n);
  while (size_t n = spaceAt(s, true))
    s.remove_suffix(n);
  return std::string(s);
}

std::optional<QrReading> decodeQrAtScale(const cv::Mat& image, int scale) {
  try {
    cv::Mat grey = greyView(image);
    if (grey.empty()) return std::nullopt;
    if (scale == 2) {
      cv::Mat enlarged;
      cv::resize(grey, enlarged, cv::Size(grey.cols * 2, grey.rows * 2), 0, 0, cv::INTER_NEAREST);
      grey = enlarged;
    } else if (!grey.isContinuous()) {
      grey = grey.clone();
    }
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum);
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::QRCode)
                           .setTryHarder(true)
                           .setBinarizer(ZXing::Binarizer::LocalAverage);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    std::string text = trimmedText(result.text());
    if (text.empty()) return std::nullopt;
    // The reader normalises the order of the corner points it reports, so the
    // mirror image is known from its own flag rather than from their turn.
    return QrReading{std::move(text), result.isMirrored()};
  } catch (...) {
    return std::nullopt;
  }
}

} // namespace veskar::omr
