#pragma once

#include "shell/ui/app_start.h"

namespace veskar::shell {

// The start as the program runs it: the real record store, the start screen and
// the home shell over the school registry.
StartOptions applicationStartOptions();

} // namespace veskar::shell
