#pragma once

// std::regex, for every source that uses it: include this header, not <regex>.
//
// GCC 12 built with the address sanitizer at -O1 (the test build) warns, in libstdc++'s
// own regex compiler, that the std::function of a state it has just built "may be used
// uninitialized" when the state is moved into the automaton (_NFA::_M_insert_*). The
// state is always fully built; the sanitizer's instrumentation hides that from the
// analysis, and the same code gives no warning without the sanitizer. The warning is
// turned off for the lines of <regex> only, so a use in our own code is still checked.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
