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

} // namespace veskar::testing
