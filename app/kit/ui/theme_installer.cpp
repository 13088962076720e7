#include "kit/ui/theme_installer.h"

#include "kit/ui/scroll_surface.h"
#include "kit/ui/theme_decorations.h"
#include "kit/ui/theme_look.h"

#include <QApplication>

namespace veskar::kit {

void installAppTheme(const AppTheme& theme) {
  AppTheme::setCurrent(theme);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QApplication::setPalette(theme.palette());
  QApplication::setFont(theme.font());
  qApp->setStyleSheet(theme.styleSheet());
  keepThemeDecorations();
  followThemeLabelColors();
  keepScrollAreasSeeThrough();
}

} // namespace veskar::kit
