#pragma once

namespace veskar::kit {

// What the theme draws that a style sheet cannot: the shadows of raised views (cards,
// raised buttons, the floating action button; see themeElevation) and the outlined
// button's 1.5 px border (style sheets know whole pixels only). Once kept, every view of
// the application gets them when it is polished and whenever its look may have changed
// (a property, its style, being enabled), and a theme installed later restyles every
// view, so the shadows take its colours at once.
//
// A label keeps the text colour given by setLabelColor (kit/ui/theme_look.h) when Qt drops
// it (a label put into a styled window).
//
// And the theme's fonts, which a style sheet would force on a widget over the font the
// program sets: a text style named by the property textStyle (and bold by the property
// bold) goes into the widget's own font when the property is set, and a push button
// (not a chip) or a text or outlined tool button without a weight of its own is medium
// (500) from its polish; a font the program sets after these is the one drawn.
void keepThemeDecorations();

} // namespace veskar::kit
