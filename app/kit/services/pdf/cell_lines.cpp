#include "kit/services/pdf/cell_lines.h"

#include "core/services/blank_text.h"
#include "core/services/elided_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace veskar::kit::pdf {

QStringList cellLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                      LongWord longWord) {
  if (text.isEmpty()) return {};
  const QFontMetricsF metrics(font, device);
  const bool breakWithin = longWord == LongWord::breakWithin;
  if (breakWithin && (width <= 0 || metrics.horizontalAdvance(text) <= width)) return {text};
  const Qt::LayoutDirection direction = firstStrongDirection(text, Qt::RightToLeft);
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(breakWithin ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // A name that does not fit in the rest of a line starts the next one whole ("١." over
    // "Grade 10 (علمي)"), rather than broken in the middle.
    const qsizetype end = line.textStart() + line.textLength();
    if (const qsizetype keep = lineEndBeforeOpenIsolate(text, line.textStart(), end); keep < end)
      line.setNumColumns(static_cast<int>(keep - line.textStart()));
    const QString part = trimBlanks(QStringView(text).mid(line.textStart(), line.textLength()));
    if (part.isEmpty()) continue;
    // A line starts with the isolates the lines before it left open, so that a name broken
    // over two lines reads on each in the direction it has in the whole.
    const QString carried = openDirectionRuns(text, line.textStart());
    if (breakWithin || metrics.horizontalAdvance(part) <= width) {
      lines << carried + part;
      continue;
    }
    // A word longer than the cell keeps its start and loses its end, in its own direction.
    lines << elideAtEnd(carried + part, metrics, width, direction);
  }
  layout.endLayout();
  return lines;
}

} // namespace veskar::kit::pdf
