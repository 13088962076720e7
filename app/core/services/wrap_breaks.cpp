#include "core/services/wrap_breaks.h"

#include <QTextLayout>

#include <algorithm>

namespace veskar {

namespace {

// Whether `text` holds a letter or digit that makes a run of the other direction in a
// paragraph of `direction`, or an isolate or embedding of its own.
bool wrapBreaksMixDirections(const QString& text, Qt::LayoutDirection direction) {
  return std::any_of(text.begin(), text.end(), [direction](QChar c) {
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
      return direction == Qt::RightToLeft;
    case QChar::DirR:
    case QChar::DirAL:
      return direction == Qt::LeftToRight;
    case QChar::DirAN:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
      return true;
    default:
      return false;
    }
  });
}

} // namespace

QString withWrapBreaks(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                       Qt::LayoutDirection direction) {
  if (width <= 0 || !text.contains(QLatin1Char(' ')) || !wrapBreaksMixDirections(text, direction))
    return text;
  // The text as drawText lays it out: "\n" a line break, "\r" a space.
  QString laid = text;
  for (QChar& c : laid) {
    if (c == QLatin1Char('\n'))
      c = QChar::LineSeparator;
    else if (c == QLatin1Char('\r'))
      c = QLatin1Char(' ');
  }
  QTextLayout layout(laid, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  QString out;
  out.reserve(laid.size());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    const qsizetype start = line.textStart();
    const qsizetype end = start + line.textLength();
    qsizetype kept = end;
    while (kept > start && laid[kept - 1] == QLatin1Char(' '))
      --kept;
    out += QStringView(laid).mid(start, kept - start);
    // The last line ends the text; a line that ends in a line break of its own keeps it.
    if (kept < end && end < laid.size()) out += QChar::LineSeparator;
  }
  layout.endLayout();
  return out;
}

} // namespace veskar
