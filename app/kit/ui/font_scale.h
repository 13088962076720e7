#pragma once

#include <QFont>

namespace veskar::kit {

// `font` made `factor` times as large in the unit it is set in: the application font is
// set in pixels, and a font set in pixels has no point size to multiply (its pointSizeF()
// is -1). A font with neither keeps its size.
QFont scaledFont(QFont font, qreal factor);

} // namespace veskar::kit
