#pragma once

#include "kit/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace veskar::kit {

inline QColor toQColor(Argb argb) {
  return QColor::fromRgba(argb);
}

// One of the application's two looks: its colour scheme, a palette for the
// widgets, the font of every text style and one application style sheet made
// from these values. Nothing else in the screens names a colour of the theme.
class AppTheme {
public:
  static AppTheme lightTheme();
  static AppTheme darkTheme();
  // Placement and shape of dialogs (see DialogGeometry::of).
  static DialogGeometry dialogGeometry(bool compact, const QColor& borderColor);

  // The theme last installed on the application (dark until one is installed:
  // every start shows the dark theme).
  static const AppTheme& current();
  static void setCurrent(const AppTheme& theme);

  const ColorScheme& scheme() const { return scheme_; }
  Brightness brightness() const { return scheme_.brightness; }
  QColor color(Argb ColorScheme::*role) const { return toQColor(scheme_.*role); }

  QPalette palette() const;
  QFont font() const;
  QFont font(TextStyle style) const;
  QString styleSheet() const;

private:
  explicit AppTheme(const ColorScheme& scheme) : scheme_(scheme) {}
  ColorScheme scheme_;
};

// Status colours in the shade of the theme in force, read from the palette they are
// asked with: a widget's palette follows the installed theme, whatever background a
// style sheet gives the widget (a transparent list, a white paper).
class AppColors {
public:
  static QColor successOf(const QPalette& palette);
  static QColor warningOf(const QPalette& palette);
  static QColor errorOf(const QPalette& palette);
  static Brightness brightnessOf(const QPalette& palette);
};

// The corners a card of the theme may have besides its own 12 (its property cardRadius).
inline constexpr int kCardRadii[] = {10, 14, 16};

// "#AARRGGBB" as style sheets read it.
QString cssColor(Argb argb);
QString cssColor(const QColor& color);

} // namespace veskar::kit
