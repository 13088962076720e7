#pragma once

#include <QColor>
#include <QIcon>

namespace veskar::kit {

// The kit's own symbols, glyphs of the icon font (kit/ui/font_icon.h).
enum class AppIcon {
  error,
  warning,
  checkCircle,
  info,
  undo,
  close,
  add,
  inbox,
  folder,
  tree,
  school,
  refresh,
  home,
  warningAmber // the outlined triangle of warnings that ask for attention
};

QIcon appIcon(AppIcon icon, const QColor& color);

// `icon` drawn at `size` logical pixels in one colour (its shape kept, its colours replaced),
// at the device pixel ratio of the screen it is shown on (the widget's devicePixelRatioF):
// a picture of ratio 1 is stretched, and blurred, on a screen at 125 %.
QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio);

} // namespace veskar::kit
