#pragma once

// Finding a drawn icon in a picture: the place where the icon, laid over the plain
// background around it, gives the pixels shown.

#include <QImage>
#include <QPixmap>
#include <QRect>

#include <cstdlib>
#include <optional>

namespace veskar::testing {

// The top-left corner, inside `area` of `picture`, where `icon` (drawn at the picture's
// pixel ratio) was painted over a plain background; none when no placement shows every
// pixel of it, its blank ones included (so a heavier symbol of the same outline is not it).
inline std::optional<QPoint> findIcon(const QImage& picture, const QRect& area, const QPixmap& icon,
                                      int tolerance = 12) {
  const QImage glyph = icon.toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
  QPoint blank(-1, -1);
  for (int y = 0; y < glyph.height() && blank.x() < 0; ++y)
    for (int x = 0; x < glyph.width() && blank.x() < 0; ++x)
      if (qAlpha(glyph.pixel(x, y)) == 0) blank = QPoint(x, y);
  if (blank.x() < 0) return std::nullopt;
  const QRect inside = area.intersected(shown.rect());
  for (int top = inside.top(); top + glyph.height() - 1 <= inside.bottom(); ++top) {
    for (int left = inside.left(); left + glyph.width() - 1 <= inside.right(); ++left) {
      const QRgb ground = shown.pixel(left + blank.x(), top + blank.y());
      bool all = true;
      for (int y = 0; y < glyph.height() && all; ++y) {
        for (int x = 0; x < glyph.width() && all; ++x) {
          const QRgb g = glyph.pixel(x, y);
          const double a = qAlpha(g) / 255.0;
          const QRgb s = shown.pixel(left + x, top + y);
          const auto channel = [&](int ink, int under, int seen) {
            return std::abs(static_cast<int>(ink * a + under * (1 - a) + 0.5) - seen);
          };
          all = channel(qRed(g), qRed(ground), qRed(s)) + channel(qGreen(g), qGreen(ground), qGreen(s)) +
                    channel(qBlue(g), qBlue(ground), qBlue(s)) <=
                tolerance;
        }
      }
      if (all) return QPoint(left, top);
    }
  }
  return std::nullopt;
}

} // namespace veskar::testing
