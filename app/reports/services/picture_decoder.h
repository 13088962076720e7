#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <stop_token>

namespace veskar::reports {

// The most memory (in MB) one decoded picture may take before it is scaled to the size
// a view asks for. A PNG has no reduced decode: its whole picture is decoded first. The
// figure takes an A4 page scanned at 1,200 dpi in colour (557 MB as 32-bit pixels) and
// refuses pictures larger than that instead of taking the machine's memory.
inline constexpr int kPictureAllocationLimitMb = 600;

// Reads pictures for a preview. Both calls run on a worker thread and may take long;
// they give up (empty answer) once `stop` is asked to stop.
class PictureDecoder {
public:
  virtual ~PictureDecoder() = default;
  // The picture's size as shown (its stored orientation applied); empty when the file
  // cannot be read or is not a picture.
  virtual QSize size(const QString& path, std::stop_token stop) const = 0;
  // The whole picture scaled down to fit inside `box` (never enlarged), as 8-bit grey or
  // 32-bit colour; a null image when it cannot be decoded.
  virtual QImage decode(const QString& path, QSize box, std::stop_token stop) const = 0;
};

// The decoder of the program: Qt's image readers, at the decoder's reduced scale where it
// has one (JPEG), scaled down by area. Sets Qt's allocation limit to
// kPictureAllocationLimitMb.
std::shared_ptr<const PictureDecoder> standardPictureDecoder();

// `image` scaled by area to `size` (smaller than the image), as 8-bit grey or 32-bit
// colour; any other pixel format is converted first.
QImage shrinkPicture(const QImage& image, QSize size);

// One tile of `source` shown at `shown` size: the part `tile` (in the shown picture's
// pixels) rendered from `source`, scaled by area where the source is larger and
// interpolated where it is smaller. Tiles cut next to each other meet without a seam.
QImage renderPictureTile(const QImage& source, QSize shown, const QRect& tile);

} // namespace veskar::reports
