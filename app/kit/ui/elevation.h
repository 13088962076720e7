#pragma once

#include "kit/services/app_theme.h"

#include <QColor>
#include <QMargins>
#include <QPointF>

#include <optional>

class QFrame;
class QWidget;

namespace veskar::kit {

// The soft shadow of a level: its blur radius and how far it falls below the view.
struct ShadowShape {
  qreal blur = 0;
  QPointF offset;
  // How far the shadow reaches beyond the view on each side.
  QMargins reach() const;
};
ShadowShape shadowShape(int level);

// How high a view stands above what it lies on, and the shadow it casts there.
struct Elevation {
  int level = 0; // 0: flat, no shadow
  QColor color;  // the shadow's colour at its strongest, opacity included
  int cornerRadius = 0;
  // A shadow the program states for the view itself, in place of its level's.
  std::optional<ShadowShape> ownShape;
  bool raised() const { return level > 0; }
  ShadowShape shape() const { return ownShape ? *ownShape : shadowShape(level); }
};

// The theme's elevations: a card (a QFrame whose property card is true, or "painted" for
// one that paints its own colours; its corners rounded by 12 unless its property
// cardRadius says otherwise) stands at the theme's card elevation
// with its card shadow; a raised push button, while it is enabled, at 2
// with a shadow of the primary colour at 30 %; a floating action button (the property
// fab) at 6 with a black shadow at 25 %. Everything else, and a view that carries a
// graphics effect of its own, is flat.
Elevation themeElevation(const QWidget* widget, const AppTheme& theme);

// The elevation and shadow of the theme's card with corners of `radius`: for a card the
// program paints itself among other things (a row of a list).
Elevation themeCardElevation(const AppTheme& theme, int radius = 12);

// Whose colours a card shows: the theme's (its surface with a 1 px outline), or those the
// program paints on it, which takes only the card's corners and elevation from the theme.
enum class CardColours { theme, own };

// Makes `frame` a card of the theme, with corners of `radius` (12, or one of kCardRadii).
void setThemeCard(QFrame* frame, int radius = 12, CardColours colours = CardColours::theme);

// Gives `view` a shadow of its own: `color` (opacity included) blurred by `blur` and
// falling `offset` away, round a shape with corners of `radius`; an invalid colour takes
// it away. A view that paints a card of its own (a list row) lays a plain child over the
// card's place and gives it the shadow.
void setOwnShadow(QWidget* view, const QColor& color, qreal blur = 0, QPointF offset = {}, int radius = 0);

// A push button drawn in the theme's raised look: enabled, not flat, not a chip, text,
// outlined or toned button, not a class of its own, and not restyled by a style sheet
// that sets its background or border.
bool isThemeRaisedButton(const QWidget* widget);

// A push button in the theme's outlined look (the property variant "outlined").
bool isThemeOutlinedButton(const QWidget* widget);

} // namespace veskar::kit
