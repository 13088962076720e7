#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace veskar::committees {

// Adds to `menu` an entry showing `title` and, below it when not empty, `secondLine` in
// small grey type. Choosing it (a click, or Enter or Space while it has the focus) closes
// the menu and runs `run`; a disabled entry (the returned action disabled) is greyed and
// does nothing.
QAction* addMenuEntry(QMenu* menu, const QString& title, const QString& secondLine,
                      std::function<void()> run);

} // namespace veskar::committees
