#pragma once

#include <QColor>
#include <QIcon>

namespace veskar::settings {

enum class SettingsIcon {
  sun,
  moon,
  info,
  update,
  chevronLeft,
  bugReport,
  folder,
  backup,
  restore,
  trash,
  cleanup,
  download
};

// The settings page's symbols, from the icon font in one colour.
QIcon settingsIcon(SettingsIcon icon, const QColor& color);

} // namespace veskar::settings
