#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

class QLabel;

namespace veskar::kit {

// Small helpers every screen's look is made of; each feature's look header brings them in.

// `color` with its opacity set to `opacity` (0..1).
QColor faded(QColor color, double opacity);

// The text and icon colour that reads on a fill of `fill` (white or a near black).
QColor onFill(const QColor& fill);

// The installed theme's font at `pixelSize` and `weight`.
QFont themeFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// A label's text colour (labels take theirs from the style sheet, not the palette).
void setLabelColor(QLabel* label, const QColor& color);

// Shows plain `text` in `label` with lines `lineHeight` times the label's font size apart
// (line breaks kept; set the font first); the label's text becomes rich text, and its
// top and bottom margins the room the font's glyphs take beyond the first and last lines.
void setLineHeightText(QLabel* label, const QString& text, double lineHeight);

// The colour a button's text is drawn in now: its style sheet's colour for its state.
QColor buttonTextColor(const QWidget* button);

// A style sheet for a transparent scroll area with thin scroll bars in the theme's muted
// colour and no arrows.
QString thinScrollStyle();

QString qs(std::string_view text);
std::string utf8(const QString& text);

} // namespace veskar::kit
