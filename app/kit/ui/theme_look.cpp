#include "kit/ui/theme_look.h"

#include "kit/services/app_theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>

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

namespace {

// A label's text colour as the program gave it: a role of the theme at an opacity, or a
// fixed colour; kept on the label.
struct KeptLabelColor {
  Argb ColorScheme::*role = nullptr;
  double opacity = 1.0;
  QColor fixed;
  QColor now() const {
    return role ? toQColor(withOpacity(AppTheme::current().scheme().*role, opacity)) : fixed;
  }
};

constexpr const char* kKeptLabelColor = "keptLabelColor";

// A label paints the text role of what it stands on: inside a button, or a row drawn as
// one, that is the button's text role, whatever was set for a label's own. The colour is
// set for both, so the label keeps it wherever it stands, also when it is put into a
// button after its colour was set.
void paintLabelText(QWidget* label, const QColor& color) {
  QPalette palette = label->palette();
  bool kept = true;
  for (const QPalette::ColorRole role : {label->foregroundRole(), QPalette::WindowText, QPalette::ButtonText})
    kept = kept && palette.isBrushSet(QPalette::Active, role) && palette.color(role) == color;
  if (kept) return;
  for (const QPalette::ColorRole role : {label->foregroundRole(), QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(role, color);
  label->setPalette(palette);
}

void keepLabelColor(QWidget* label, const KeptLabelColor& color) {
  label->setProperty(kKeptLabelColor, QVariant::fromValue(color));
  paintLabelText(label, color.now());
}

} // namespace

void setLabelColor(QWidget* label, const QColor& color) {
  keepLabelColor(label, KeptLabelColor{nullptr, 1.0, color});
}

void setLabelColor(QWidget* label, Argb ColorScheme::*role, double opacity) {
  keepLabelColor(label, KeptLabelColor{role, opacity, {}});
}

void restoreLabelColor(QWidget* label) {
  const QVariant kept = label->property(kKeptLabelColor);
  if (kept.isValid()) paintLabelText(label, kept.value<KeptLabelColor>().now());
}

void followThemeLabelColors() {
  for (QWidget* widget : QApplication::allWidgets())
    restoreLabelColor(widget);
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

void setRowAtStart(QWidget* row) {
  row->setProperty("rowAtStart", true);
  row->style()->unpolish(row);
  row->style()->polish(row);
}

QColor wordsOf(const QColor& mark) {
  return toQColor(AppTheme::current().scheme().words(mark.rgba()));
}

QColor wordsOf(const QColor& mark, const QColor& ground) {
  const ColorScheme& s = AppTheme::current().scheme();
  return toQColor(readableOn(s.words(mark.rgba()), over(ground.rgba(), s.surface)));
}

QColor markOf(const QColor& words) {
  const ColorScheme& s = AppTheme::current().scheme();
  const Argb marks[] = {s.primary, s.error, StatusColors::success(s.brightness),
                        StatusColors::warning(s.brightness), StatusColors::error(s.brightness)};
  for (const Argb mark : marks)
    if (words.alpha() == 255 && s.words(mark) == words.rgba()) return toQColor(mark);
  return words;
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
