#pragma once

// The screen check's rules on the keys (see keys_rule.cpp): what Tab stops on, what it
// cannot reach, and the order it goes through a dialog in.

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

} // namespace veskar::testing
