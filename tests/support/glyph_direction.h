#pragma once

// Reading a drawn chevron or arrow back: which way it points, and whether two
// pictures are the same glyph whatever their colour; the order in which the parts
// of a mixed Arabic and left-to-right text are drawn; and which end of a drawn line
// of text carries its ellipsis or hyphen.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace veskar::testing {

// Whether the glyph whose ink `inked(x, y)` marks in a picture of `size` points left. A
// chevron's open end is the column where its ink is tallest; an arrow has more ink on
// the side of its head.
template <typename Inked>
bool inkPointsLeft(QSize size, Inked inked, bool chevron) {
  std::vector<int> count(size.width(), 0), height(size.width(), 0);
  int first = size.width(), last = -1;
  for (int x = 0; x < size.width(); ++x) {
    int top = size.height(), bottom = -1;
    for (int y = 0; y < size.height(); ++y) {
      if (!inked(x, y)) continue;
      ++count[x];
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    if (bottom < 0) continue;
    height[x] = bottom - top;
    first = std::min(first, x);
    last = x;
  }
  if (chevron) {
    const int tallest = static_cast<int>(std::max_element(height.begin(), height.end()) - height.begin());
    return 2 * tallest > first + last;
  }
  int leftInk = 0, rightInk = 0;
  for (int x = first; x <= last; ++x)
    (2 * x < first + last ? leftInk : rightInk) += count[x];
  return leftInk > rightInk;
}

// Whether the glyph drawn in `pixmap` (on a clear background) points left.
inline bool glyphPointsLeft(const QPixmap& pixmap, bool chevron) {
  const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  return inkPointsLeft(
      img.size(), [&](int x, int y) { return qAlpha(img.pixel(x, y)) >= 128; }, chevron);
}

// Whether a pixel of `img` (RGB32) is ink: its red, green and blue stand out from the
// colour of the picture's corner by more than `by` together.
inline auto inkAgainstCorner(const QImage& img, int by) {
  const QRgb ground = img.pixel(0, 0);
  return [&img, ground, by](int x, int y) {
    const QRgb c = img.pixel(x, y);
    return std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
               std::abs(qBlue(c) - qBlue(ground)) >
           by;
  };
}

// Whether the glyph in `shot` (a part of a drawn screen) points left: its ink is what
// stands out from the colour of the shot's corner.
inline bool drawnGlyphPointsLeft(const QImage& shot, bool chevron) {
  const QImage img = shot.convertToFormat(QImage::Format_RGB32);
  return inkPointsLeft(img.size(), inkAgainstCorner(img, 120), chevron);
}

// Whether the one or more chevrons drawn side by side in `pixmap` point left: their tips
// make the pointed edge of the ink lower than its open edge.
inline bool chevronsPointLeft(const QPixmap& pixmap) {
  const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  const auto inkHeight = [&](int x) {
    int top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y)
      if (qAlpha(img.pixel(x, y)) >= 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    return bottom < 0 ? -1 : bottom - top;
  };
  int first = 0, last = img.width() - 1;
  while (first < img.width() && inkHeight(first) < 0)
    ++first;
  while (last > first && inkHeight(last) < 0)
    --last;
  return inkHeight(first) < inkHeight(last);
}

// Whether the two pictures ink the same pixels (their colours aside).
inline bool sameGlyph(const QPixmap& a, const QPixmap& b) {
  const QImage x = a.toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.toImage().convertToFormat(QImage::Format_ARGB32);
  if (x.size() != y.size() || x.isNull()) return false;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col)
      if ((qAlpha(x.pixel(col, row)) >= 128) != (qAlpha(y.pixel(col, row)) >= 128)) return false;
  return true;
}

// Where the parts of a text are drawn when it is laid out on one line in `direction`,
// as a label or a button lays it out: the leftmost column of each part's ink, read from
// the text drawn with that part alone in red. `parts` are found one after the other in
// the text; a part not found, or drawn nowhere, gives -1. The order of the columns is
// the order a reader sees the parts from the left.
inline std::vector<int> drawnLeftColumns(const QString& text, const QFont& font,
                                         Qt::LayoutDirection direction, const QStringList& parts) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  const QSize size(static_cast<int>(std::ceil(line.naturalTextWidth())) + 4,
                   static_cast<int>(std::ceil(line.height())) + 2);
  std::vector<int> columns;
  qsizetype from = 0;
  for (const QString& part : parts) {
    const qsizetype at = text.indexOf(part, from);
    if (at < 0) {
      columns.push_back(-1);
      continue;
    }
    from = at + part.size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setPen(Qt::black);
      QTextLayout::FormatRange red;
      red.start = static_cast<int>(at);
      red.length = static_cast<int>(part.size());
      red.format.setForeground(QColor(255, 0, 0));
      layout.draw(&painter, QPointF(2 - line.x(), 1), {red});
    }
    int left = -1;
    for (int x = 0; x < image.width() && left < 0; ++x)
      for (int y = 0; y < image.height(); ++y) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100) {
          left = x;
          break;
        }
      }
    columns.push_back(left);
  }
  return columns;
}

// Whether the `edge` end (left or right) of the one line of text in `shot` is a short
// mark, an ellipsis or a hyphen: its outermost columns of ink, two thirds of `markWidth`
// (the advance of "…" or "-" in the text's font, wider than its ink), lie in a band less
// than a third of the line's ink high. Ink is what stands out from the colour of the
// shot's corner.
inline bool drawnEndIsShortMark(const QImage& shot, int markWidth, Qt::Edge edge) {
  const QImage img = shot.convertToFormat(QImage::Format_RGB32);
  const auto inked = inkAgainstCorner(img, 160);
  int first = img.width(), last = -1, top = img.height(), bottom = -1;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (inked(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (last < 0) return false;
  markWidth = std::max(2, markWidth * 2 / 3);
  const int from = edge == Qt::LeftEdge ? first : std::max(first, last - markWidth + 1);
  const int to = edge == Qt::LeftEdge ? std::min(last, first + markWidth - 1) : last;
  int t = img.height(), b = -1;
  for (int x = from; x <= to; ++x)
    for (int y = 0; y < img.height(); ++y)
      if (inked(x, y)) {
        t = std::min(t, y);
        b = std::max(b, y);
      }
  return b >= 0 && 10 * (b - t + 1) <= 3 * (bottom - top + 1);
}

// Which end of the one line of text in `shot` is a short mark (see drawnEndIsShortMark):
// Qt::LeftEdge or Qt::RightEdge, or Qt::TopEdge when neither or both ends look so.
inline Qt::Edge drawnShortMarkEnd(const QImage& shot, int markWidth) {
  const bool left = drawnEndIsShortMark(shot, markWidth, Qt::LeftEdge);
  const bool right = drawnEndIsShortMark(shot, markWidth, Qt::RightEdge);
  if (left == right) return Qt::TopEdge;
  return left ? Qt::LeftEdge : Qt::RightEdge;
}

} // namespace veskar::testing
