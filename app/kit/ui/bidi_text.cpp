#include "kit/ui/bidi_text.h"

#include "core/bidi.h"
#include "core/services/elided_text.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace veskar::kit {

namespace {

template <typename F>
QString bidiTextThrough(const QString& text, F&& f) {
  const QByteArray utf8 = text.toUtf8();
  return QString::fromStdString(f(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

// Whether `text` holds a letter or a digit that a paragraph of `direction` would not
// read in its own way: a Latin letter or any digit in a right-to-left one, an Arabic
// letter or digit in a left-to-right one.
bool readsOtherwiseIn(const QString& text, Qt::LayoutDirection direction) {
  return std::any_of(text.begin(), text.end(), [direction](QChar c) {
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
      return direction == Qt::RightToLeft;
    case QChar::DirR:
    case QChar::DirAL:
      return direction == Qt::LeftToRight;
    case QChar::DirAN:
      return true;
    default:
      return false;
    }
  });
}

} // namespace

QString ltrRun(const QString& text) {
  return bidiTextThrough(text, [](std::string_view s) { return veskar::ltrRun(s); });
}

QString autoRun(const QString& text) {
  return bidiTextThrough(text, [](std::string_view s) { return veskar::autoRun(s); });
}

QString lineRun(const QString& text, Qt::LayoutDirection direction) {
  return bidiTextThrough(
      text, [direction](std::string_view s) { return veskar::lineRun(s, direction == Qt::RightToLeft); });
}

QString mixedRun(const QString& name) {
  return bidiTextThrough(name, [](std::string_view s) { return veskar::mixedRun(s); });
}

QString userRun(const QString& name) {
  return bidiTextThrough(name, [](std::string_view s) { return veskar::userRun(s); });
}

QString pathRun(const QString& path) {
  return bidiTextThrough(path, [](std::string_view s) { return veskar::pathRun(s); });
}

QString paragraph(const QString& text, const QWidget* widget) {
  const QWidget* window = widget ? widget->window() : nullptr;
  const Qt::LayoutDirection direction =
      window ? window->layoutDirection() : QGuiApplication::layoutDirection();
  return bidiTextThrough(
      text, [direction](std::string_view s) { return veskar::paragraph(s, direction == Qt::RightToLeft); });
}

QString withoutBidiControls(const QString& text) {
  return bidiTextThrough(text, [](std::string_view s) { return veskar::withoutBidiControls(s); });
}

QString elided(const QString& text, const QFontMetrics& metrics, int width, const QWidget* widget,
               bool* cut) {
  if (cut) *cut = false;
  if (text.isEmpty()) return text;
  const Qt::LayoutDirection direction =
      widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
  // One line: a line break typed into a name reads as a space.
  const QString line = oneLine(text);
  // The text is a run of its own whether it is cut or not, so that the signs at its ends
  // stay there and the text around it does not take its numbers. A text with no letter
  // nor digit of the other direction reads the same without: it is left as it is.
  if (!readsOtherwiseIn(line, direction)) {
    const QString shown = elideAtEnd(line, metrics, width, direction);
    if (cut) *cut = shown != line;
    return shown;
  }
  const QString run = mixedRun(line);
  const QString shown = elideAtEnd(run, metrics, width, direction);
  if (cut) *cut = shown != run;
  // A label lays a plain text out in the direction of its first letter outside the
  // isolates, and aligns it by that: the mark of its own direction keeps it on its side.
  if (shown.isEmpty() || !qobject_cast<const QLabel*>(widget)) return shown;
  return QString(QChar(direction == Qt::RightToLeft ? 0x200F : 0x200E)) + shown;
}

QString pathRunCutAtStart(const QString& path, const QFontMetricsF& metrics, qreal width) {
  const QString whole = pathRun(path);
  if (path.size() <= 1 || metrics.horizontalAdvance(whole) <= width) return whole;
  // The end of the path from `from` on, the "…" inside its left-to-right run but before
  // its first name's own run, so that it stands at the left edge.
  const auto shownFrom = [&path](qsizetype from) {
    QString run = pathRun(path.mid(from));
    run.insert(1, QChar(0x2026));
    return run;
  };
  const auto fits = [&](qsizetype from) { return metrics.horizontalAdvance(shownFrom(from)) <= width; };
  const auto isSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
  for (qsizetype i = 1; i < path.size(); ++i)
    if (isSeparator(path[i]) && fits(i)) return shownFrom(i);
  // The last name alone is too long: the fewest of its first letters dropped.
  qsizetype low = path.size() - 1;
  while (low > 0 && !isSeparator(path[low - 1]))
    --low;
  qsizetype high = path.size() - 1;
  while (low < high) {
    const qsizetype mid = (low + high) / 2;
    if (fits(mid))
      high = mid;
    else
      low = mid + 1;
  }
  if (low > 0 && path[low].isLowSurrogate()) ++low;
  return shownFrom(std::min(low, path.size() - 1));
}

} // namespace veskar::kit
