/*
 * Turns a page image into the text of its QR code, or an empty string when none is read.
 */
#include "pdf_pages.h"

// ZXing defines a FormatError macro: kept to this file.
#include <ZXing/ReadBarcode.h>

namespace veskar::sheet::testing {

std::string readQrText(const QImage& page) {
  // The view passed to ZXing points into this image's pixels, so it must outlive the read.
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(),
                                          ZXing::ImageFormat::Lum, gray.bytesPerLine()),
                         ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
  return result.isValid() ? result.text() : std::string();
}

} // namespace veskar::sheet::testing
