#include "kit/ui/theme_look.h"

#include "kit/services/app_theme.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace veskar::kit {

QColor faded(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

QColor onFill(const QColor& fill) {
  return QColor::fromRgba(kit::textOnFill(fill.rgba()));
}

QFont themeFont(int pixelSize, QFont::Weight weight) {
  QFont font = kit::AppTheme::current().font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

void setLabelColor(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kit::cssColor(color)));
}

void setLineHeightText(QLabel* label, const QString& text, double lineHeight) {
  // A fixed height per line: the style's factor times the font's size, as the design
  // means it (a percentage would scale the font's own, taller, line spacing). A height in
  // pixels alone is only a least height, below the font's own lines: the type says fixed.
  const int pixels = qRound(lineHeight * QFontInfo(label->font()).pixelSize());
  label->setTextFormat(Qt::RichText);
  label->setText(QStringLiteral("<div style=\"line-height: %1px; -qt-line-height-type: fixed;\">%2</div>")
                     .arg(pixels)
                     .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
  // A line's baseline stands four fifths down its height, and the font's tallest and
  // deepest glyphs reach past a line tighter than the font's own: the label keeps room
  // for them above its first line and below its last.
  const QFontMetricsF metrics(label->font());
  const int above = std::max(0, static_cast<int>(std::ceil(metrics.ascent() - 0.8 * pixels)));
  const int below = std::max(0, static_cast<int>(std::ceil(metrics.descent() - 0.2 * pixels)));
  label->setContentsMargins(0, above, 0, below);
}

QColor buttonTextColor(const QWidget* button) {
  const QPalette::ColorGroup group = !button->isEnabled()       ? QPalette::Disabled
                                     : button->isActiveWindow() ? QPalette::Active
                                                                : QPalette::Inactive;
  return button->palette().color(group, QPalette::ButtonText);
}

QString thinScrollStyle() {
  const auto& theme = kit::AppTheme::current();
  const QString handle = kit::cssColor(faded(theme.color(&kit::ColorScheme::onSurfaceVariant), 0.45));
  return QStringLiteral(
             "QScrollArea { background: transparent; border: none; }"
             "QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }"
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }"
             "QScrollBar:horizontal { background: transparent; height: 6px; margin: 0px; }"
             "QScrollBar::handle { background: %1; border-radius: 3px; }"
             "QScrollBar::handle:vertical { min-height: 24px; }"
             "QScrollBar::handle:horizontal { min-width: 24px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
      .arg(handle);
}

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) {
  return text.toStdString();
}

} // namespace veskar::kit
