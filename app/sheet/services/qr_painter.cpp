#include "sheet/services/qr_painter.h"

#include <qrencode.h>

#include <QPainterPath>
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <tuple>

namespace veskar::sheet {
namespace {

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct QrInputFree {
  void operator()(QRinput* input) const { QRinput_free(input); }
};
struct QrCodeFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

// ECI 26: the bytes are UTF-8.
constexpr unsigned kUtf8Eci = 26;

std::vector<QRectF> encodeRects(const std::string& content, QrErrorCorrection level, double side) {
  // Version 0: the smallest that holds the content.
  const std::unique_ptr<QRinput, QrInputFree> input(
      QRinput_new2(0, level == QrErrorCorrection::low ? QR_ECLEVEL_L : QR_ECLEVEL_M));
  if (!input) return {};
  // ASCII is the same in every byte encoding; anything else is marked as UTF-8 for the reader.
  if (!isAscii(content) && QRinput_appendECIheader(input.get(), kUtf8Eci) != 0) return {};
  // One segment in byte mode, whatever the content: a number of digits too.
  if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(content.size()),
                     reinterpret_cast<const unsigned char*>(content.data())) != 0)
    return {};
  const std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeInput(input.get()));
  if (!code) return {};
  const int n = code->width;
  // The lowest bit of a module's byte is its colour (1 dark).
  const auto dark = [&](int x, int y) { return (code->data[y * n + x] & 1) != 0; };
  std::vector<QRectF> rects;
  const double module = side / n;
  for (int y = 0; y < n; ++y) {
    int x = 0;
    while (x < n) {
      if (!dark(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < n && dark(x, y))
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
