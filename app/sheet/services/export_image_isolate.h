#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

namespace veskar::sheet {

// Encodes a rendered sheet picture as PNG on a one-off worker thread. The caller's thread
// keeps running its event loop while it waits, so a UI thread stays responsive.
class ExportImageIsolate {
public:
  // The PNG file bytes of `image` (8-bit RGBA). Throws SheetRenderError "Failed to read raw
  // pixels from rendered image" when the image has no pixels, and SheetRenderError when
  // the encoder fails.
  static QByteArray encodePng(const QImage& image);

private:
  // Pixels as red, green, blue, alpha bytes, rows top to bottom without gaps.
  struct RawRgba {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
  };

  static RawRgba rawRgba(const QImage& image);             // on the caller's thread
  static QImage imageFromRgba(const RawRgba& raw);         // on the worker
  static QByteArray encodePngFromRgba(const RawRgba& raw); // on the worker
};

} // namespace veskar::sheet
