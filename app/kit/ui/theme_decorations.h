#pragma once

namespace veskar::kit {

// What the theme draws that a style sheet cannot: the shadows of raised views (cards,
// raised buttons, the floating action button; see themeElevation) and the outlined
// button's 1.5 px border (style sheets know whole pixels only). Once kept, every view of
// the application gets them when it is polished and whenever its look may have changed
// (a property, its style, being enabled), and a theme installed later restyles every
// view, so the shadows take its colours at once.
void keepThemeDecorations();

} // namespace veskar::kit
