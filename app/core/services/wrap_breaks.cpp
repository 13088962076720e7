#include "core/services/wrap_breaks.h"

#include "core/services/elided_text.h"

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

namespace {

struct WrapBreaksLines {
  QString text; // the lines joined by line breaks
  int count = 0;
};

// `laid` in lines of `width`; with `usersWhole`, a line ends before a user's text that opens
// on it after some words and is still open at its end (lineEndBeforeOpenIsolate), so that
// the text starts the next line.
WrapBreaksLines wrapBreaksLines(const QString& laid, const QFont& font, QPaintDevice* device, qreal width,
                                Qt::LayoutDirection direction, bool usersWhole) {
  QTextLayout layout(laid, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  WrapBreaksLines out;
  out.text.reserve(laid.size());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    ++out.count;
    const qsizetype start = line.textStart();
    qsizetype end = start + line.textLength();
    bool ended = false; // ended by the rule, before a user's text
    if (usersWhole) {
      endLineAt(line, lineEndBeforeOpenIsolate(laid, start, end), width);
      ended = start + line.textLength() < end;
      end = start + line.textLength();
    }
    qsizetype kept = end;
    while (kept > start && laid[kept - 1] == QLatin1Char(' '))
      --kept;
    out.text += QStringView(laid).mid(start, kept - start);
    // The last line ends the text; a line that ends in a line break of its own keeps it.
    if ((kept < end || ended) && end < laid.size()) out.text += QChar::LineSeparator;
  }
  layout.endLayout();
  return out;
}

// The text as drawText lays it out: "\n" a line break, "\r" a space.
QString wrapBreaksLaid(const QString& text) {
  QString laid = text;
  for (QChar& c : laid) {
    if (c == QLatin1Char('\n'))
      c = QChar::LineSeparator;
    else if (c == QLatin1Char('\r'))
      c = QLatin1Char(' ');
  }
  return laid;
}

bool wrapBreaksApply(const QString& text, qreal width, Qt::LayoutDirection direction) {
  return width > 0 && text.contains(QLatin1Char(' ')) && wrapBreaksMixDirections(text, direction);
}

} // namespace

QString withWrapBreaks(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                       Qt::LayoutDirection direction, int maxLines) {
  if (!wrapBreaksApply(text, width, direction)) return text;
  const QString laid = wrapBreaksLaid(text);
  WrapBreaksLines lines = wrapBreaksLines(laid, font, device, width, direction, true);
  if (lines.count > maxLines) lines = wrapBreaksLines(laid, font, device, width, direction, false);
  return lines.text;
}

int wrapBreaksExtraLines(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                         Qt::LayoutDirection direction) {
  if (!wrapBreaksApply(text, width, direction)) return 0;
  const QString laid = wrapBreaksLaid(text);
  return std::max(0, wrapBreaksLines(laid, font, device, width, direction, true).count -
                         wrapBreaksLines(laid, font, device, width, direction, false).count);
}

} // namespace veskar
