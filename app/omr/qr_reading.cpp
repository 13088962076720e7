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

#include <string_view>

namespace veskar::omr {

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
    std::string text = model::fields::trimmed(result.text());
    if (text.empty()) return std::nullopt;
    // The reader normalises the order of the corner points it reports, so the
    // mirror image is known from its own flag rather than from their turn.
    return QrReading{std::move(text), result.isMirrored()};
  } catch (...) {
    return std::nullopt;
  }
}

} // namespace veskar::omr
