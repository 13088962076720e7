#pragma once

namespace veskar::kit {

// Return and Enter run the focused button as Space does, in every window of the program.
// Qt's buttons answer only Space, and Return only on a push button of a QDialog; the
// program's dialogs and sheets stand inside its window, so without this a choice reached
// by Tab ran by Space alone. A real QDialog keeps Qt's own rule (Return presses its
// default button). Installed once, with the theme.
void runButtonsOnReturn();

} // namespace veskar::kit
