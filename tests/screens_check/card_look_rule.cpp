#include "card_look_rule.h"

#include "kit/services/app_theme.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace veskar::testing {

// A card is a frame that holds other views on the theme's surface colour with rounded
// corners. One whose own style sheet draws that look, without the property card, has no
// shadow and keeps its colours, corners and border apart from the theme's cards. Read
// from the frame's own style sheet: the rules without a selector or that name the frame
// by its object name.
QString cardLookFault(const QWidget* w) {
  const auto* frame = qobject_cast<const QFrame*>(w);
  if (frame == nullptr || w->styleSheet().isEmpty() || w->property("card").toBool()) return {};
  // A label or a button is a box of text, not a card.
  if (qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr)
    return {};
  if (w->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) return {};
  static const QRegularExpression block(QStringLiteral("(?:([^{}]*)\\{)?([^{}]*)\\}?"));
  static const QRegularExpression background(
      QStringLiteral("background(?:-color)?\\s*:\\s*(#[0-9a-fA-F]{6,8}|rgba?\\([^)]*\\)|[a-zA-Z]+)"));
  static const QRegularExpression radius(QStringLiteral("border-radius\\s*:\\s*(\\d+)"));
  const QColor surface = kit::AppTheme::current().color(&kit::ColorScheme::surface);
  for (auto it = block.globalMatch(w->styleSheet()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString selector = m.captured(1).trimmed();
    const QString body = m.captured(2);
    if (body.trimmed().isEmpty()) continue;
    if (!selector.isEmpty() && (w->objectName().isEmpty() || !selector.contains("#" + w->objectName())))
      continue;
    const QRegularExpressionMatch fill = background.match(body);
    const QRegularExpressionMatch corner = radius.match(body);
    if (!fill.hasMatch() || !corner.hasMatch() || corner.captured(1).toInt() < 8) continue;
    const QColor colour = QColor::fromString(fill.captured(1));
    if (colour.isValid() && colour.rgba() == surface.rgba())
      return QString("draws a card of its own (the surface colour, corners of %1): not a card of the theme, "
                     "it casts no shadow")
          .arg(corner.captured(1));
  }
  return {};
}

} // namespace veskar::testing
