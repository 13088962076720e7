#pragma once

// The check every screen of the screen tests goes through: each window on screen is
// laid out, painted and inspected for text that does not fit, widgets out of reach,
// text too faint to read, Qt warnings, and left-to-right leftovers in Arabic text.
// With VESKAR_SCREENS_DIR set, the pictures are also written there (scripts/screens.sh).

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace veskar::testing {

// What the check found in the windows on screen, one line per fault naming the screen,
// the widget and the rule. Faults listed as mended elsewhere are left out.
QStringList screenFaults(const QString& screen);

// Fails the running test with every fault of the windows on screen, then writes
// `image` to VESKAR_SCREENS_DIR as `name` when that is set. `window` is checked even
// when it is not shown.
void checkScreen(QWidget* window, const QString& name);
void checkScreen(const QImage& image, const QString& name);

// Fails the running test with every fault of `window` (checked even when it is not
// shown) and of the windows on screen; writes nothing.
void expectNoScreenFaults(QWidget* window, const QString& screen);

// Every fault of one window alone, none left out (for the check's own tests).
QStringList windowFaults(QWidget* window, const QString& screen);

// Qt warnings printed since the last check, and forgetting them.
QStringList takeQtWarnings();

} // namespace veskar::testing
