#include "reports/services/picture_decoder.h"

#include <QFile>
#include <QImageReader>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace veskar::reports {
namespace {

// A file whose reads fail once the work is asked to stop: a decoder reading it gives up
// at its next read instead of finishing a picture nobody will see.
class StoppableFile : public QFile {
public:
  StoppableFile(const QString& path, std::stop_token stop) : QFile(path), stop_(std::move(stop)) {}

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (stop_.stop_requested()) return -1;
    return QFile::readData(data, maxSize);
  }

private:
  std::stop_token stop_;
};

int cvTypeOf(QImage::Format format) {
  switch (format) {
  case QImage::Format_Grayscale8:
    return CV_8UC1;
  case QImage::Format_Grayscale16:
    return CV_16UC1;
  default:
    return CV_8UC4; // RGB32, ARGB32_Premultiplied
  }
}

cv::Mat matOf(const QImage& image) {
  return cv::Mat(image.height(), image.width(), cvTypeOf(image.format()),
                 const_cast<uchar*>(image.constBits()), static_cast<std::size_t>(image.bytesPerLine()));
}

cv::Mat matOf(QImage& image) {
  return cv::Mat(image.height(), image.width(), cvTypeOf(image.format()), image.bits(),
                 static_cast<std::size_t>(image.bytesPerLine()));
}

// 8-bit grey, 32-bit colour or 32-bit colour with alpha (and 16-bit grey, which only
// shrinkPicture takes as it is).
QImage normalized(const QImage& image, bool keepGrey16 = false) {
  switch (image.format()) {
  case QImage::Format_Grayscale8:
  case QImage::Format_RGB32:
  case QImage::Format_ARGB32_Premultiplied:
    return image;
  case QImage::Format_Grayscale16:
    return keepGrey16 ? image : image.convertToFormat(QImage::Format_Grayscale8);
  case QImage::Format_Mono:
  case QImage::Format_MonoLSB:
  case QImage::Format_Indexed8: {
    // A palette of greys (a 1-bit scan's black and white) becomes 8-bit grey.
    const QList<QRgb> palette = image.colorTable();
    if (std::all_of(palette.begin(), palette.end(), [](QRgb c) { return qIsGray(c); }))
      return image.convertToFormat(QImage::Format_Grayscale8);
    [[fallthrough]];
  }
  default:
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
  }
}

class StandardPictureDecoder final : public PictureDecoder {
public:
  QSize size(const QString& path, std::stop_token stop) const override {
    StoppableFile file(path, stop);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return {};
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return {};
    return turned(reader) ? stored.transposed() : stored;
  }

  QImage decode(const QString& path, QSize box, std::stop_token stop) const override {
    StoppableFile file(path, stop);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    QSize wanted;
    if (stored.isValid() && !stored.isEmpty()) {
      const bool turn = turned(reader);
      const QSize shown = turn ? stored.transposed() : stored;
      wanted = fitted(shown, box);
      // JPEG's own reduced scale decodes only what is shown. Other formats that take a
      // scaled size (PNG among them) read the whole picture and then scale it as 32-bit
      // colour on the application's shared threads, which the window's own painting
      // also waits for: those are read whole and shrunk below in their own pixel format.
      if (wanted != shown && isJpeg(reader) && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(turn ? wanted.transposed() : wanted);
    }
    const QImage image = reader.read();
    if (image.isNull() || stop.stop_requested()) return {};
    if (!wanted.isValid()) wanted = fitted(image.size(), box);
    return image.size() == wanted ? normalized(image) : shrinkPicture(image, wanted);
  }

private:
  static bool isJpeg(const QImageReader& reader) {
    const QByteArray format = reader.format().toLower();
    return format == "jpeg" || format == "jpg";
  }
  static bool turned(const QImageReader& reader) {
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
  }
  static QSize fitted(QSize shown, QSize box) {
    if (box.isEmpty() || (shown.width() <= box.width() && shown.height() <= box.height())) return shown;
    return shown.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  }
};

} // namespace

std::shared_ptr<const PictureDecoder> standardPictureDecoder() {
  static const std::shared_ptr<const PictureDecoder> decoder = [] {
    QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
    return std::make_shared<const StandardPictureDecoder>();
  }();
  return decoder;
}

QImage shrinkPicture(const QImage& image, QSize size) {
  const QImage source = normalized(image, true);
  if (size.width() >= source.width() && size.height() >= source.height()) return normalized(source);
  // Grey of 16 bits is scaled as it is and only the small result made 8-bit.
  QImage out(size, source.format());
  if (out.isNull()) return {};
  cv::Mat to = matOf(out);
  cv::resize(matOf(source), to, to.size(), 0, 0, cv::INTER_AREA);
  return normalized(out);
}

QImage renderPictureTile(const QImage& picture, QSize shown, const QRect& tile) {
  const QImage source = normalized(picture);
  if (source.isNull() || shown.isEmpty() || tile.isEmpty()) return {};
  const double fx = static_cast<double>(source.width()) / shown.width();
  const double fy = static_cast<double>(source.height()) / shown.height();
  // A source much larger than the tile is first reduced by a whole factor, averaging
  // blocks of n × n pixels on a grid that all tiles share; what is left is interpolated.
  int n = std::max(1, static_cast<int>(std::floor(std::min(fx, fy))));
  const auto span = [&](int from, int to, double f, int limit) {
    int a = std::max(0, static_cast<int>(std::floor(from * f)) - 2 * n);
    int b = std::min(limit, static_cast<int>(std::ceil(to * f)) + 2 * n);
    a -= a % n;
    b = a + (b - a) / n * n;
    return std::pair{a, b};
  };
  auto [x0, x1] = span(tile.left(), tile.right() + 1, fx, source.width());
  auto [y0, y1] = span(tile.top(), tile.bottom() + 1, fy, source.height());
  if (x1 <= x0 || y1 <= y0) {
    n = 1;
    std::tie(x0, x1) = span(tile.left(), tile.right() + 1, fx, source.width());
    std::tie(y0, y1) = span(tile.top(), tile.bottom() + 1, fy, source.height());
  }
  const cv::Mat region = matOf(source)(cv::Rect(x0, y0, x1 - x0, y1 - y0));
  cv::Mat reduced = region;
  if (n > 1) cv::resize(region, reduced, cv::Size((x1 - x0) / n, (y1 - y0) / n), 0, 0, cv::INTER_AREA);
  // Each tile pixel's centre, taken back to the reduced region's pixel grid.
  const cv::Matx23d back(fx / n, 0, ((tile.left() + 0.5) * fx - x0) / n - 0.5, //
                         0, fy / n, ((tile.top() + 0.5) * fy - y0) / n - 0.5);
  QImage out(tile.size(), source.format());
  if (out.isNull()) return {};
  cv::Mat to = matOf(out);
  cv::warpAffine(reduced, to, back, to.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
  return out;
}

} // namespace veskar::reports
