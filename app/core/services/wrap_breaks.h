#pragma once

#include <QString>
#include <Qt>

#include <limits>

class QFont;
class QPaintDevice;

namespace veskar {

// `text` as QPainter::drawText wraps it at word boundaries into lines of `width` (on
// `device`, in a paragraph of `direction`), with the spaces each wrapped line ends with
// turned into one line break (U+2028): the same lines, each drawn inside its box.
//
// Qt places a wrapped line by its width without the spaces it ends with, as if they stood
// at the line's end side. Where they belong to a run of the other direction (a Latin name
// broken inside an Arabic sentence, an isolated name broken anywhere), Qt draws them inside
// the line instead: the line comes out wider than its box by their width, and its first
// letter is cut at the edge. A line break in their place is drawn nowhere. A text whose
// letters and digits all read in `direction` cannot end a line so and is returned as it is.
//
// A user's text set into the line (a name, a path: an isolate that opens on a line after
// some words and is still open at its end) starts the next line whole, as every wrapping of
// the program's lines does (lineEndBeforeOpenIsolate), rather than broken in the sentence's
// order; where that takes more than the `maxLines` the box holds, the lines are Qt's.
QString withWrapBreaks(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                       Qt::LayoutDirection direction, int maxLines = std::numeric_limits<int>::max());

// How many lines more withWrapBreaks takes for `text` than Qt's own wrapping at `width`
// (0 or more): what a box sized by Qt's measure needs added to hold it.
int wrapBreaksExtraLines(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
                         Qt::LayoutDirection direction);

} // namespace veskar
