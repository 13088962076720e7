#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace veskar::testing {

// Every card and raised button of `window` that shows the strip just under it casts its
// shadow there: in `picture` (the window as painted, RGB32) each pixel of that strip
// leans to the shadow's colour against the window painted without shadows. A strip
// that lies beyond the window or the scroll area the view scrolls in, or under another
// view, is not judged. One line per view that casts none, naming the screen.
QStringList shadowFaults(QWidget* window, const QImage& picture, const QString& screen);

} // namespace veskar::testing
