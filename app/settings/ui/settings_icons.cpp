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
  case SettingsIcon::folderOpen:
    return kit::icon("folder_open", color);
  case SettingsIcon::moveFolder:
    return kit::icon("drive_file_move", color);
  case SettingsIcon::archive:
    return kit::icon("archive", color);
  case SettingsIcon::restore:
    return kit::icon("restore", color);
  case SettingsIcon::restart:
    return kit::icon("restart_alt", color);
  case SettingsIcon::upload:
    return kit::icon("upload", color);
  case SettingsIcon::deleteForever:
    return kit::icon("delete_forever", color);
  case SettingsIcon::cleanup:
    return kit::icon("cleaning_services", color);
  case SettingsIcon::download:
    return kit::icon("download", color);
  case SettingsIcon::warning:
    return kit::icon("warning_amber", color);
  case SettingsIcon::checkCircle:
    return kit::icon("check_circle", color);
  case SettingsIcon::power:
    return kit::icon("power_settings_new", color);
  case SettingsIcon::visibility:
    return kit::icon("visibility", color);
  case SettingsIcon::visibilityOff:
    return kit::icon("visibility_off", color);
  }
  return {};
}

} // namespace veskar::settings
