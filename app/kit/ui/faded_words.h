#pragma once

#include <QColor>

namespace veskar::kit {

// Words faded to `opacity` as they are seen on the theme's raised ground, taken darker
// (lighter in the dark theme) where the fading leaves them below 4.5:1 there: the faded
// look kept, the words still read.
QColor readableFadedWords(const QColor& words, double opacity);

} // namespace veskar::kit
