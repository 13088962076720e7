#include "sheet/services/qr_painter.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainterPath>
#include <algorithm>
#include <deque>
#include <mutex>
#include <tuple>

namespace veskar::sheet {
namespace {

// MultiFormatWriter's 0..8 scale: 0-2 low, 3-4 medium, 5-6 quartile, 7-8 high.
int zxingEccLevel(QrErrorCorrection level) {
  return level == QrErrorCorrection::low ? 1 : 4;
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<QRectF> encodeRects(const std::string& content, QrErrorCorrection level, double side) {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
  writer.setMargin(0).setEccLevel(zxingEccLevel(level));
  // ASCII is the same in every byte encoding; anything else goes as UTF-8 (with its ECI).
  if (!isAscii(content)) writer.setEncoding(ZXing::CharacterSet::UTF8);
  const ZXing::BitMatrix matrix = writer.encode(content, 0, 0);
  const int n = matrix.width();
  std::vector<QRectF> rects;
  if (n <= 0) return rects;
  const double module = side / n;
  for (int y = 0; y < n; ++y) {
    int x = 0;
    while (x < n) {
      if (!matrix.get(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < n && matrix.get(x, y))
        ++x;
      rects.emplace_back(start * module, y * module, (x - start) * module, module);
    }
  }
  return rects;
}

} // namespace

std::vector<QRectF> qrModuleRects(const std::string& content, QrErrorCorrection level, double side) {
  using Key = std::tuple<QrErrorCorrection, std::string, double>;
  static std::mutex mutex;
  static std::deque<std::pair<Key, std::vector<QRectF>>> cache; // oldest first, at most 8
  const Key key{level, content, side};
  {
    const std::lock_guard lock(mutex);
    for (const auto& [k, rects] : cache)
      if (k == key) return rects;
  }
  std::vector<QRectF> rects = encodeRects(content, level, side);
  const std::lock_guard lock(mutex);
  if (cache.size() >= 8) cache.pop_front();
  cache.emplace_back(key, rects);
  return rects;
}

void paintQrCode(QPainter& painter, const QRectF& square, const std::string& content,
                 QrErrorCorrection level) {
  if (content.empty()) return;
  // One path for all runs: neighbouring runs share edges, so no seams appear between rows.
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const QRectF& r : qrModuleRects(content, level, square.width()))
    path.addRect(r.translated(square.topLeft()));
  painter.fillPath(path, Qt::black);
}

} // namespace veskar::sheet
