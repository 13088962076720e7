#pragma once

#include "kit/color_scheme.h"

#include <QColor>
#include <QIcon>

#include <functional>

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

// An icon drawn by `make` in the installed theme's `role` each time it is painted, so that
// a button showing it follows every theme switch. A label or row that keeps a pixmap of it
// takes the pixmap again when the theme changes (SettingsRow does).
QIcon themedIcon(std::function<QIcon(const QColor&)> make, kit::Argb kit::ColorScheme::*role);
// `icon` in the installed theme's `role`.
QIcon settingsIcon(SettingsIcon icon, kit::Argb kit::ColorScheme::*role);

} // namespace veskar::settings
