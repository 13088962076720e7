#pragma once

#include <string>
#include <string_view>

namespace veskar::correction {

// A saved correction's label ("<folder> · <YYYY-MM-DD HH:MM>", as the session's save makes
// it) set into a line of the program's words: the folder's name a run of its own, so that
// it reads as it reads alone, and the date and time outside it, left to right. A label not
// of that form (typed or older) is one run of its own as a whole.
std::string sessionLabelRun(std::string_view label);

} // namespace veskar::correction
