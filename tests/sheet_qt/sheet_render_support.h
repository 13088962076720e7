#pragma once

#include "model/content/exam_canvas_config.h"
#include "sheet/services/omr_paper_widget.h"
#include "support/exam_content.h"

#include <QImage>
#include <QPainter>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

// Rendering and pixel probes shared by the painter tests.
namespace veskar::sheet::testing {

using veskar::testing::examContent;

template <typename View>
QImage render(const View& view, QSize size = OmrPaperWidget::kSize, QColor ground = Qt::white) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(ground);
  QPainter painter(&image);
  view.paint(painter);
  painter.end();
  return image;
}

// Mean darkness (0 white .. 1 black) of the disk of radius r around (cx, cy).
inline double darkness(const QImage& image, double cx, double cy, double r) {
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
      if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) > r * r) continue;
      sum += 1.0 - qGray(image.pixel(x, y)) / 255.0;
      ++n;
    }
  return n ? sum / n : 0;
}

// Pixels of a rectangle that are not white.
inline int inkIn(const QImage& image, const QRect& rect) {
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (qGray(image.pixel(x, y)) < 200) ++ink;
  return ink;
}

} // namespace veskar::sheet::testing
