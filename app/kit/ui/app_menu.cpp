#include "kit/ui/app_menu.h"

#include "kit/services/app_theme.h"
#include "kit/ui/theme_look.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace veskar::kit {
namespace {
constexpr const char* kDestructive = "destructive";
}

// The style sheet gives every item the menu's text colour and has no selector for one
// item: a destructive item is drawn as the style's "default" kind of item, which the
// menu's own rule colours (these menus have no default action otherwise). Its symbol takes
// the error colour itself, its words the shade of it that reads on the chosen item's tint.
AppMenu::AppMenu(QWidget* parent) : QMenu(parent) {
  const QColor chosen = faded(AppTheme::current().color(&ColorScheme::primary), 0.12);
  setStyleSheet(QStringLiteral("QMenu::item:default { color: %1; font-weight: normal; }")
                    .arg(wordsOf(destructiveColor(), chosen).name(QColor::HexRgb)));
}

void AppMenu::markDestructive(QAction* action) {
  action->setProperty(kDestructive, true);
}

bool AppMenu::isDestructive(const QAction* action) {
  return action != nullptr && action->property(kDestructive).toBool();
}

QColor AppMenu::destructiveColor() {
  return AppTheme::current().color(&ColorScheme::error);
}

void AppMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  if (isDestructive(action) && option->menuItemType == QStyleOptionMenuItem::Normal)
    option->menuItemType = QStyleOptionMenuItem::DefaultItem;
}

} // namespace veskar::kit
