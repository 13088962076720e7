#include "kit/ui/elevation.h"

#include <QFrame>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace veskar::kit {
namespace {

// A style sheet that draws a push button's box itself: on the button, any background or
// border; on a container, a rule for push buttons that sets one.
bool elevationRestyled(const QWidget* button) {
  static const QRegularExpression ownBox(QStringLiteral("\\b(background|border)"));
  static const QRegularExpression containerBox(
      QStringLiteral("QPushButton[^{]*\\{[^}]*\\b(background|border)"));
  if (button->styleSheet().contains(ownBox)) return true;
  for (const QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (!up->styleSheet().isEmpty() && up->styleSheet().contains(containerBox)) return true;
    if (up->isWindow()) break;
  }
  return false;
}

} // namespace

bool isThemeOutlinedButton(const QWidget* widget) {
  return qobject_cast<const QPushButton*>(widget) != nullptr &&
         widget->property("variant").toString() == QLatin1String("outlined");
}

bool isThemeRaisedButton(const QWidget* widget) {
  const auto* button = qobject_cast<const QPushButton*>(widget);
  // A class of its own paints itself.
  if (button == nullptr || button->metaObject() != &QPushButton::staticMetaObject) return false;
  if (!button->isEnabled() || button->isFlat()) return false;
  if (button->property("chip").toBool() || button->property("fab").toBool()) return false;
  const QString variant = button->property("variant").toString();
  if (variant == QLatin1String("outlined") || variant == QLatin1String("text")) return false;
  // A tone alone makes a text button; a raised one keeps its fill.
  if (!button->property("tone").toString().isEmpty() && variant != QLatin1String("raised")) return false;
  return !elevationRestyled(button);
}

Elevation themeElevation(const QWidget* widget, const AppTheme& theme) {
  if (widget == nullptr || widget->isWindow() || widget->graphicsEffect() != nullptr) return {};
  if (const QVariant own = widget->property("ownShadow"); own.isValid()) {
    const QColor color = own.value<QColor>();
    if (!color.isValid() || color.alpha() == 0) return {};
    return {1, color, widget->property("ownShadowRadius").toInt(),
            ShadowShape{widget->property("ownShadowBlur").toReal(),
                        widget->property("ownShadowOffset").toPointF()}};
  }
  const ColorScheme& s = theme.scheme();
  const QVariant card = widget->property("card");
  if (qobject_cast<const QFrame*>(widget) != nullptr &&
      (card == QVariant(true) || card == QVariant(QStringLiteral("painted")))) {
    const QVariant radius = widget->property("cardRadius");
    return themeCardElevation(theme, radius.isValid() ? radius.toInt() : 12);
  }
  if (qobject_cast<const QPushButton*>(widget) != nullptr && widget->property("fab").toBool())
    return widget->isEnabled() ? Elevation{6, toQColor(withOpacity(0xFF000000, 0.25)), 16, std::nullopt}
                               : Elevation{};
  if (isThemeRaisedButton(widget)) return {2, toQColor(withOpacity(s.primary, 0.30)), 8, std::nullopt};
  return {};
}

Elevation themeCardElevation(const AppTheme& theme, int radius) {
  const ColorScheme& s = theme.scheme();
  return {s.cardElevation, toQColor(s.cardShadow), radius, std::nullopt};
}

void setThemeCard(QFrame* frame, int radius, CardColours colours) {
  Q_ASSERT(radius == 12 || std::ranges::find(kCardRadii, radius) != std::end(kCardRadii));
  // The style sheet draws a card whose property card is true, and leaves a painted one be.
  frame->setProperty("card",
                     colours == CardColours::own ? QVariant(QStringLiteral("painted")) : QVariant(true));
  frame->setProperty("cardRadius", radius == 12 ? QVariant() : QVariant(radius));
  // The style sheet reads the properties when the frame is polished.
  if (frame->testAttribute(Qt::WA_WState_Polished)) {
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
  }
}

void setOwnShadow(QWidget* view, const QColor& color, qreal blur, QPointF offset, int radius) {
  // The blur, offset and corners first: the colour's change is the one the shadow follows.
  view->setProperty("ownShadowBlur", blur);
  view->setProperty("ownShadowOffset", offset);
  view->setProperty("ownShadowRadius", radius);
  view->setProperty("ownShadow", color.isValid() ? QVariant(color) : QVariant(QColor(Qt::transparent)));
}

QMargins ShadowShape::reach() const {
  const auto out = [](qreal v) { return std::max(0, static_cast<int>(std::ceil(v))); };
  return {out(blur - offset.x()), out(blur - offset.y()), out(blur + offset.x()), out(blur + offset.y())};
}

// The blur grows with the height and the shadow falls a little below the view, as a light
// from above would cast it: at elevation 2 a blur of 6 and 2 px down, at 4 a blur of 10
// and 3 px down, at 6 a blur of 14 and 4 px down.
ShadowShape shadowShape(int level) {
  if (level <= 0) return {};
  return {2.0 * level + 2, QPointF(0, level / 2.0 + 1)};
}

} // namespace veskar::kit
