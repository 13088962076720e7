#include "settings/ui/settings_icons.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"

namespace veskar::settings {

QIcon settingsIcon(SettingsIcon icon, const QColor& color) {
  switch (icon) {
  case SettingsIcon::sun:
    return kit::icon("light_mode", color);
  case SettingsIcon::moon:
    return kit::icon("dark_mode", color);
  case SettingsIcon::info:
    return kit::icon("info_outline", color);
  case SettingsIcon::update:
    return kit::icon("update", color);
  case SettingsIcon::chevronLeft:
    return kit::chevronIcon(kit::Heading::onward, color);
  case SettingsIcon::bugReport:
    return kit::icon("bug_report", color);
  case SettingsIcon::folder:
    return kit::icon("folder", color);
  case SettingsIcon::backup:
    return kit::icon("backup", color);
  case SettingsIcon::restore:
    return kit::icon("restore", color);
  case SettingsIcon::trash:
    return kit::icon("delete_outline", color);
  case SettingsIcon::cleanup:
    return kit::icon("cleaning_services", color);
  case SettingsIcon::download:
    return kit::icon("download", color);
  }
  return {};
}

} // namespace veskar::settings
