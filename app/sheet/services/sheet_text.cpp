#include "sheet/services/sheet_text.h"

#include "core/services/elided_text.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextLine>
#include <algorithm>
#include <vector>

namespace veskar::sheet {
namespace {

// Lines are set on nominal measures (in multiples of the size), not on the font's own:
// Arabic fonts differ widely in their vertical metrics (Noto Sans Arabic reserves more than
// twice the size for stacked marks), and the sheet's boxes are made for a line of about
// 1.3 times the size with the letters' body centred in it.
constexpr double kNominalLineHeight = 1.3;
constexpr double kInkAscent = 0.8;
constexpr double kInkHeight = 1.1;

struct Laid {
  std::vector<QTextLine> lines;
  double width = 0;
};

// Lays the text out in lines of at most `wrapWidth` (no wrapping when `maxLines` is 1).
Laid layOut(QTextLayout& layout, double wrapWidth, int maxLines, const QFontMetricsF& metrics) {
  layout.beginLayout();
  Laid laid;
  const QString text = layout.text();
  for (int i = 0; i < maxLines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(maxLines > 1 ? wrapWidth : 1e6);
    // A user's text set into the program's words ("المادة / …") that does not fit in the
    // rest of a line starts the next one whole, where the lines left hold it.
    if (i < maxLines - 1) {
      const qsizetype end = line.textStart() + line.textLength();
      const qsizetype keep = lineEndBeforeOpenIsolate(text, line.textStart(), end);
      if (keep < end && metrics.horizontalAdvance(text.mid(keep)) <= wrapWidth * (maxLines - 1 - i))
        line.setNumColumns(static_cast<int>(keep - line.textStart()));
    }
    laid.lines.push_back(line);
    laid.width = std::max(laid.width, line.naturalTextWidth());
  }
  layout.endLayout();
  return laid;
}

} // namespace

QFont sheetFont(const SheetTextStyle& style) {
  QFont font;
  font.setFamilies({QStringLiteral("Tajawal"), QStringLiteral("Noto Sans Arabic")});
  font.setPixelSize(style.size);
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  font.setHintingPreference(QFont::PreferNoHinting);
  if (style.letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
  return font;
}

double sheetLineHeight(const SheetTextStyle& style) {
  return (style.lineHeight > 0 ? style.lineHeight : kNominalLineHeight) * style.size;
}

QRectF toRect(const SheetBox& box) {
  return {box.left, box.top, box.width, box.height};
}

namespace {

// Sets `text` in a paragraph of `direction`, as drawSheetText says.
void drawSheetTextIn(QPainter& painter, const QRectF& box, const QString& text, const SheetTextStyle& style,
                     Qt::Alignment align, Qt::LayoutDirection direction, TextFit fit, int maxLines) {
  if (text.isEmpty()) return;
  const QFont font = sheetFont(style);
  const QFontMetricsF metrics(font, painter.device());
  const double lineHeight = (style.lineHeight > 0 ? style.lineHeight : kNominalLineHeight) * style.size;
  maxLines = std::max(1, maxLines);

  QString shown = text;
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);

  if (fit == TextFit::ellipsis) {
    // Cut the text where the last allowed line starts and elide the rest into one line.
    QTextLayout probe(shown, font, painter.device());
    probe.setTextOption(option);
    probe.beginLayout();
    int lastStart = 0;
    int lines = 0;
    bool more = false;
    for (;;) {
      QTextLine line = probe.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(maxLines > 1 ? box.width() : 1e6);
      if (lines == maxLines) {
        more = true;
        break;
      }
      if (lines == maxLines - 1) lastStart = line.textStart();
      ++lines;
    }
    probe.endLayout();
    const double lastWidth = metrics.horizontalAdvance(shown.mid(lastStart));
    if (more || lastWidth > box.width()) {
      const QString carried = openDirectionRuns(shown, lastStart);
      const QString last = elideAtEnd(carried + shown.mid(lastStart), metrics, box.width(), direction);
      shown = shown.left(lastStart) + last.mid(carried.size());
    }
  }

  QTextLayout layout(shown, font, painter.device());
  layout.setTextOption(option);
  const Laid laid = layOut(layout, box.width(), maxLines, metrics);
  if (laid.lines.empty()) return;

  const double naturalHeight = lineHeight * static_cast<double>(laid.lines.size());
  double scale = 1;
  if (fit == TextFit::scaleDown && laid.width > 0)
    scale = std::min({1.0, box.width() / laid.width, box.height() / naturalHeight});
  const double contentWidth = fit == TextFit::scaleDown ? laid.width : box.width();

  double left = box.left();
  if (align & Qt::AlignRight)
    left = box.right() - contentWidth * scale;
  else if (align & Qt::AlignHCenter)
    left = box.left() + (box.width() - contentWidth * scale) / 2;
  double top = box.top();
  if (align & Qt::AlignBottom)
    top = box.bottom() - naturalHeight * scale;
  else if (align & Qt::AlignVCenter)
    top = box.top() + (box.height() - naturalHeight * scale) / 2;

  painter.save();
  painter.setPen(style.color);
  painter.translate(left, top);
  painter.scale(scale, scale);
  double y = 0;
  for (const QTextLine& line : laid.lines) {
    const double width = line.naturalTextWidth();
    double x = 0;
    if (align & Qt::AlignRight)
      x = contentWidth - width;
    else if (align & Qt::AlignHCenter)
      x = (contentWidth - width) / 2;
    const QRectF natural = line.naturalTextRect();
    const double baseline = y + (lineHeight - kInkHeight * style.size) / 2 + kInkAscent * style.size;
    line.draw(&painter, QPointF(x - natural.left(), baseline - line.ascent() - line.y()));
    y += lineHeight;
  }
  painter.restore();
}

} // namespace

void drawSheetText(QPainter& painter, const QRectF& box, const QString& text, const SheetTextStyle& style,
                   Qt::Alignment align, Qt::LayoutDirection direction, TextFit fit, int maxLines) {
  // A text whose letters are all of the other script reads in its own direction, so that
  // its signs stay at its ends ("الاسم:" on an English sheet).
  drawSheetTextIn(painter, box, text, style, align, readingDirection(text, direction), fit, maxLines);
}

Qt::LayoutDirection userTextDirection(const QString& text) {
  return firstStrongDirection(text, Qt::LeftToRight);
}

void drawUserSheetText(QPainter& painter, const QRectF& box, const QString& text, const SheetTextStyle& style,
                       Qt::Alignment align, TextFit fit, int maxLines) {
  drawSheetTextIn(painter, box, text, style, align, userTextDirection(text), fit, maxLines);
}

} // namespace veskar::sheet

namespace veskar::sheet {

void paintTitleStrip(QPainter& painter, const QRectF& box, const QString& title) {
  if (title.isEmpty()) return;
  painter.save();
  painter.translate(box.center());
  painter.rotate(-90);
  const QRectF turned(-box.height() / 2, -box.width() / 2, box.height(), box.width());
  drawUserSheetText(painter, turned, title, {14, 800, Qt::black, 0.3}, Qt::AlignCenter, TextFit::ellipsis);
  painter.restore();
}

void paintOutline(QPainter& painter, const QRectF& box, double width, const QColor& color, double radius,
                  const QBrush& fill) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (fill.style() != Qt::NoBrush) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
  }
  QPen pen(color, width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const double half = width / 2;
  const double inner = std::max(0.0, radius - half);
  painter.drawRoundedRect(box.adjusted(half, half, -half, -half), inner, inner);
  painter.restore();
}

} // namespace veskar::sheet
