#pragma once

#include "kit/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace veskar::kit {

// Small helpers every screen's look is made of; each feature's look header brings them in.

// `color` with its opacity set to `opacity` (0..1).
QColor faded(QColor color, double opacity);

// The text and icon colour that reads on a fill of `fill` (white or a near black).
QColor onFill(const QColor& fill);

// Words in the colour of a mark (a role of the installed theme, a status colour): the
// shade that reads on the theme's grounds (ColorScheme::words). The mark keeps `mark`.
QColor wordsOf(const QColor& mark);
// The same words on `ground` (a tint is seen over the theme's surface): taken further from
// the ground where that ground asks for more.
QColor wordsOf(const QColor& mark, const QColor& ground);

// The mark beside words in `words`: the role or status colour of the installed theme
// whose words take that shade, else `words` itself (an outline drawn in a button's text
// colour keeps the colour the words are a shade of).
QColor markOf(const QColor& words);

// The installed theme's font at `pixelSize` and `weight`.
QFont themeFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// A label's text colour, in its own palette: the theme gives labels their text colour
// through the application palette only, so the colour set here is the one drawn. The
// label keeps it: Qt drops a palette set on a label without a parent when the label is
// put into a styled window, and the kit then sets it again (restoreLabelColor). A colour
// of the theme given by its role (at `opacity`) follows the theme: every theme installed
// later (installAppTheme) sets the label in its shade of the role.
void setLabelColor(QWidget* label, const QColor& color);
void setLabelColor(QWidget* label, Argb ColorScheme::*role, double opacity = 1.0);

// Sets the colour kept by setLabelColor on `label` again, in the installed theme's shade
// (nothing for a widget without one).
void restoreLabelColor(QWidget* label);

// restoreLabelColor on every widget (installAppTheme does, after installing a theme).
void followThemeLabelColors();

// Shows plain `text` in `label` with lines `lineHeight` times the label's font size apart
// (line breaks kept; set the font first); the label's text becomes rich text, and its
// top and bottom margins the room the font's glyphs take beyond the first and last lines.
void setLineHeightText(QLabel* label, const QString& text, double lineHeight);

// Puts the icon and text of a row drawn as a button (a sheet's or a list's entries) at the
// row's start side, under a title at the start. Qt mirrors a style sheet's text-align in a
// right-to-left layout, so a row that names "right" stands at the far end: the theme's
// rule for these rows names the side Qt turns into the start (property rowAtStart). A
// row's own style sheet leaves text-align out.
void setRowAtStart(QWidget* row);

// The colour a button's text is drawn in now: its style sheet's colour for its state.
QColor buttonTextColor(const QWidget* button);

// A style sheet for a transparent scroll area with thin scroll bars in the theme's muted
// colour and no arrows.
QString thinScrollStyle();

QString qs(std::string_view text);
std::string utf8(const QString& text);

} // namespace veskar::kit
