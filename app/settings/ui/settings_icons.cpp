#include "settings/ui/settings_icons.h"
#include "kit/services/app_theme.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"

#include <QIconEngine>
#include <QPainter>

namespace veskar::settings {
namespace {

// Draws the icon that `make` gives for the theme's colour of `role` at the time of
// drawing.
class ThemedIconEngine : public QIconEngine {
public:
  ThemedIconEngine(std::function<QIcon(const QColor&)> make, kit::Argb kit::ColorScheme::*role)
      : make_(std::move(make)), role_(role) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    now().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return now().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return now().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return now().actualSize(size, mode, state);
  }
  QIconEngine* clone() const override { return new ThemedIconEngine(make_, role_); }
  QString key() const override { return QStringLiteral("veskar.themedIcon"); }

private:
  QIcon now() const { return make_(kit::AppTheme::current().color(role_)); }

  std::function<QIcon(const QColor&)> make_;
  kit::Argb kit::ColorScheme::*role_;
};

} // namespace

QIcon themedIcon(std::function<QIcon(const QColor&)> make, kit::Argb kit::ColorScheme::*role) {
  return QIcon(new ThemedIconEngine(std::move(make), role));
}

QIcon settingsIcon(SettingsIcon icon, kit::Argb kit::ColorScheme::*role) {
  return themedIcon([icon](const QColor& color) { return settingsIcon(icon, color); }, role);
}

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
