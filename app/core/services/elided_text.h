#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QFont;

class QFontMetrics;
class QFontMetricsF;

namespace veskar {

// The direction a text reads in on a line of direction `around`: that direction when the
// text holds a letter of it or no letter at all (numbers and signs), the other one when
// all its letters are of the other (a Latin name on an Arabic line, an Arabic word on a
// Latin line), so that the signs at its ends stay there.
Qt::LayoutDirection readingDirection(QStringView text, Qt::LayoutDirection around);

// The direction of a paragraph holding `text`: that of its first letter outside isolates
// (a user's name, a class, a room reads in its own), else `none` (numbers and signs alone
// keep the direction of the place they stand in).
Qt::LayoutDirection firstStrongDirection(QStringView text, Qt::LayoutDirection none);

// The isolates (U+2066..U+2068) and embeddings (U+202A, U+202B, U+202D, U+202E) that
// `text` opens before `at` and leaves open there, outermost first. Put in front of the
// piece of the text from `at` on (its next line), they give that piece the direction it
// has in the whole: a first-strong isolate is given as the left-to-right or right-to-left
// one its first letter makes it, wherever that letter stands.
QString openDirectionRuns(QStringView text, qsizetype at);
// The same at the end of `text`.
QString openDirectionRuns(QStringView text);

// Where a line of `text` that a layout filled from `start` to `end` had better end: before
// the outermost isolate (a user's name, a path set into the program's words) that opens on
// the line after some of its words and is still open at its end, so that the isolate starts
// the next line and reads there, and on the lines after, as it reads alone; else `end`.
// Every wrapping of the program's lines ends its lines here (QTextLine::setNumColumns).
qsizetype lineEndBeforeOpenIsolate(QStringView text, qsizetype start, qsizetype end);

// `text` on one line: each line break in it (a workbook cell typed with Alt+Enter, "\r\n",
// U+2028, U+2029) a space.
QString oneLine(const QString& text);

// `text` on one line of at most `width` (its line breaks spaces, see oneLine), cut at its
// logical end and ended by "…" when it is longer. The "…" stands at the end of the run the
// cut falls in, in that run's own direction: at the right of a Latin name inside Arabic
// text, at the left of Arabic words, whatever the direction of the line (`paragraph`). A
// cut in a number keeps its first digits with the "…" at their right, the number's own
// end, in any run. The isolates and embeddings the cut leaves open are closed after it.
// Empty when not even "…" fits.
QString elideAtEnd(const QString& text, const QFontMetricsF& metrics, qreal width,
                   Qt::LayoutDirection paragraph);
// The same measured in whole pixels, as widgets measure their texts.
QString elideAtEnd(const QString& text, const QFontMetrics& metrics, int width,
                   Qt::LayoutDirection paragraph);

// `text` (its line breaks spaces) in at most `maxLines` lines of `width` in a paragraph of
// `direction`, broken at word boundaries (within a word longer than a line), each line
// trimmed and led by the isolates the lines before it left open, so that each reads as in
// the whole when drawn on its own; the last allowed line holds all that is left, cut by
// elideAtEnd. `cut` tells whether it was.
QStringList clampedLines(const QString& text, const QFont& font, int width, int maxLines,
                         Qt::LayoutDirection direction, bool* cut = nullptr);

} // namespace veskar
