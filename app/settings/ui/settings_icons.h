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
  folderOpen,
  moveFolder,
  archive,
  restore,
  restart,
  upload,
  deleteForever,
  cleanup,
  download,
  warning,
  checkCircle,
  power,
  visibility,
  visibilityOff
};

// The settings page's symbols, from the icon font in one colour.
QIcon settingsIcon(SettingsIcon icon, const QColor& color);

} // namespace veskar::settings
