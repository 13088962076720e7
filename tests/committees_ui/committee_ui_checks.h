#pragma once

// What the committee screens' tests read back from the pixels: which symbol a view
// draws, and the ink a widget leaves on the window.
#include "kit/ui/font_icon.h"
#include "support/glyph_direction.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <string_view>

namespace veskar::committees::testing {

// Whether `icon` draws the named symbol of the icon font, whatever its colour.
inline bool showsSymbol(const QIcon& icon, std::string_view name, int size = 24) {
  return veskar::testing::sameGlyph(icon.pixmap(QSize(size, size), 1.0),
                                    kit::icon(name, Qt::black).pixmap(QSize(size, size), 1.0));
}

// Whether an empty state draws the named symbol in its tinted disc: its ink, where the
// disc's faint tint does not count, is the symbol's but for a few edge pixels.
inline bool emptyStateShows(QWidget* state, std::string_view name) {
  auto* label = state->findChild<QLabel*>("emptyStateIcon");
  if (!label || label->pixmap().isNull()) return false;
  const QImage disc = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  const int size = label->width() - 48;
  const QImage symbol = kit::icon(name, Qt::black)
                            .pixmap(QSize(size, size), 1.0)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
  int ink = 0, differing = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool want = qAlpha(symbol.pixel(x, y)) >= 128;
      ink += want;
      differing += want != (qAlpha(disc.pixel(24 + x, 24 + y)) >= 128);
    }
  return ink > 0 && differing * 50 < ink;
}

// The pixels of `widget` as the window shows it that stand out from the colour of its
// corner, as ink.
inline QPixmap inkOf(QWidget* window, QWidget* widget) {
  const QImage shot = window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
  const QColor ground = shot.pixelColor(1, 1);
  QImage ink(shot.size(), QImage::Format_ARGB32);
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      const int d = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue());
      ink.setPixel(x, y, d > 60 ? 0xFF000000 : 0x00000000);
    }
  return QPixmap::fromImage(ink);
}

} // namespace veskar::committees::testing
