#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace veskar::testing {

// Whether some pixel of `w` as painted is `colour`, within 2 in each channel: the solid
// core of a glyph drawn in that colour.
inline bool paintsColour(QWidget* w, const QColor& colour) {
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - colour.red()) <= 2 && std::abs(qGreen(p) - colour.green()) <= 2 &&
          std::abs(qBlue(p) - colour.blue()) <= 2)
        return true;
    }
  return false;
}

// How far apart two colours are: the sum of their channels' differences.
inline int colourDistance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The strongest ink of a painted text: the pixel farthest from the ground, read at the
// picture's first pixel.
inline QColor strongestInk(const QImage& shot) {
  const QColor ground = shot.pixelColor(0, 0);
  QColor ink = ground;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (colourDistance(shot.pixelColor(x, y), ground) > colourDistance(ink, ground))
        ink = shot.pixelColor(x, y);
  return ink;
}

} // namespace veskar::testing
