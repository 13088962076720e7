#pragma once

#include "kit/services/app_theme.h"

namespace veskar::kit {

// Puts `theme` in force for the whole application: palette, font, the generated
// style sheet, right-to-left layout and the decorations a style sheet cannot draw
// (shadows, the outlined button's border), and scroll areas that show the surface they
// stand on; it becomes AppTheme::current().
void installAppTheme(const AppTheme& theme);

} // namespace veskar::kit
