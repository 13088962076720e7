#include "kit/ui/app_icons.h"
#include "kit/ui/font_icon.h"

#include <QPainter>

namespace veskar::kit {

QIcon appIcon(AppIcon icon, const QColor& color) {
  switch (icon) {
  case AppIcon::error:
    return kit::icon("error_outline", color);
  case AppIcon::warning:
    return kit::icon("warning", color);
  case AppIcon::warningAmber:
    return kit::icon("warning_amber", color);
  case AppIcon::checkCircle:
    return kit::icon("check_circle_outline", color);
  case AppIcon::info:
    return kit::icon("info_outline", color);
  case AppIcon::undo:
    return kit::icon("undo", color);
  case AppIcon::close:
    return kit::icon("close", color);
  case AppIcon::add:
    return kit::icon("add", color);
  case AppIcon::inbox:
    return kit::icon("inbox", color);
  case AppIcon::folder:
    return kit::icon("folder", color);
  case AppIcon::tree:
    return kit::icon("account_tree", color);
  case AppIcon::school:
    return kit::icon("school", color);
  case AppIcon::refresh:
    return kit::icon("refresh", color);
  case AppIcon::home:
    return kit::icon("home", color);
  }
  return {};
}

QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio) {
  QPixmap pm = icon.pixmap(QSize(size, size), devicePixelRatio);
  if (pm.isNull()) return pm; // no icon, or no size: nothing to paint on
  QPixmap out(pm.size());
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawPixmap(0, 0, pm);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  p.end();
  out.setDevicePixelRatio(pm.devicePixelRatio());
  return out;
}

} // namespace veskar::kit
