#pragma once

#include <QString>
#include <QStringView>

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
// `text` opens and leaves open, outermost first. Put in front of a later piece of the same
// text (its next line), they give that piece the direction it has in the whole.
QString openDirectionRuns(QStringView text);

// `text` on one line of at most `width`, cut at its logical end and ended by "…" when it is
// longer. The "…" stands at the end of the run the cut falls in, in that run's own
// direction: at the right of a Latin name inside Arabic text, at the left of Arabic words,
// whatever the direction of the line (`paragraph`). The isolates and embeddings the cut
// leaves open are closed after it. Empty when not even "…" fits.
QString elideAtEnd(const QString& text, const QFontMetricsF& metrics, qreal width,
                   Qt::LayoutDirection paragraph);
// The same measured in whole pixels, as widgets measure their texts.
QString elideAtEnd(const QString& text, const QFontMetrics& metrics, int width,
                   Qt::LayoutDirection paragraph);

} // namespace veskar
