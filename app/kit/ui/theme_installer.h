#pragma once

#include "kit/services/app_theme.h"

namespace veskar::kit {

// Puts `theme` in force for the whole application: palette, font, the generated
// style sheet, right-to-left layout, the decorations a style sheet cannot draw
// (shadows, the outlined button's border, the check boxes' and radio buttons' marks) and
// the theme's fonts; Return runs a focused button as Space does, and a scroll area of
// controls is no Tab stop of its own; labels coloured with a role of the theme take the
// new theme's shade, and scroll areas show the surface they stand on. It becomes
// AppTheme::current().
void installAppTheme(const AppTheme& theme);

// The program's rules for the keys alone, in force in every window whatever look it has
// (the start-up error view keeps a look of its own): Return runs a focused button as Space
// does, and a scroll area of controls is no Tab stop of its own. Installed once; later
// calls do nothing. installAppTheme installs them.
void installKeyRules();

} // namespace veskar::kit
