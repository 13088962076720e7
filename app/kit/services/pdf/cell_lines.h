#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;

namespace veskar::kit::pdf {

// What becomes of a word longer than its cell: broken within to the next line, or cut at
// its end with "…" (in its own direction).
enum class LongWord { breakWithin, cutAtEnd };

// `text` wrapped at word boundaries into lines of at most `width` measured on `device`,
// in the direction of its own first letter (right to left without one); blank lines are
// dropped and each line is trimmed and led by the isolates the lines before it left open
// (each reads as in the whole, drawn on its own or joined). Empty for an empty text. With
// `breakWithin`, a text that fits (or a cell of no width) is one line, as it is.
QStringList cellLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                      LongWord longWord);

} // namespace veskar::kit::pdf
