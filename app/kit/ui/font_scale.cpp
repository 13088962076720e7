#include "kit/ui/font_scale.h"

#include <algorithm>
#include <cmath>

namespace veskar::kit {

QFont scaledFont(QFont font, qreal factor) {
  if (!(factor > 0)) return font;
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
  } else if (font.pointSizeF() > 0) {
    font.setPointSizeF(font.pointSizeF() * factor);
  }
  return font;
}

} // namespace veskar::kit
