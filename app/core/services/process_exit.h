#pragma once

#include <functional>

namespace veskar {

// Ends the program with an exit code. Screens that may end the program (refusing the
// terms, leaving a required update) take one, so tests can see the call instead.
using ExitFunction = std::function<void(int code)>;

// Leaves the event loop with `code`; the program then returns it from main. Nothing is
// started in its place: after a restore or a wipe the user starts the program again.
void exitProcess(int code);

} // namespace veskar
