#pragma once

// The screen check's rules on the keys (see keys_rule.cpp): what Tab stops on, what it
// cannot reach, the order it goes through a dialog in, and a walk of the window's top route
// by the keys alone.

#include <QString>
#include <QStringList>

class QWidget;

namespace veskar::testing {

// Why `w` is a fault of the keys, or empty: a symbol or a nameless button that takes a
// Tab stop, a scroll area that takes a stop of its own around the controls it holds, or
// a button a click runs that Tab never reaches.
QString keysFault(const QWidget* w);

// The open dialogs and sheets of `window` whose Tab chain leaves the reading order (top to
// bottom, and along a line from its right end), one line per step that does.
QStringList tabOrderFaults(QWidget* window);

// Walks the top route of `window` (the last page, dialog or sheet over it, else its own
// content) by the keys alone and says what is wrong, one line each: a full Tab cycle and a
// full Shift+Tab cycle stay in the route and are each other's reverse; each stop is on
// view (in its scroll areas, under nothing laid over it) and shows that it has the keys
// (a mark of 3:1 against what was there); the counters on view, driven by Space to their
// bound within a few steps, keep the keys in themselves. The keys, the scrolling and the
// counters are left as they were.
QStringList keysWalkFaults(QWidget* window);

} // namespace veskar::testing
