#pragma once

class QWidget;

namespace veskar::kit {

// The layers of a window that the keys know: the window's own content (the home shell, a
// test's page) and, laid over it, its routes: the full pages (`PageRoute`, `pushFullPage`,
// the crop page), the dialogs and the sheets. Each route is a direct child of its window;
// the top route is the last one raised that is shown and not closing, else the window
// itself. Only the top route takes the keys (kit/ui/keys_rule.h).

// Marks `route`, a direct child of its window that covers what the window shows, as a
// route. A route made by the kit (a page route, a full page, a dialog) is marked already.
void markKeysRoute(QWidget* route);
bool isKeysRoute(const QWidget* widget);
// A route on its way out (a dialog sliding down): from now on it takes no keys, and the
// keys go back to the route it uncovers.
void setKeysRouteClosing(QWidget* route);
bool isKeysRouteClosing(const QWidget* route);

// Marks `widget`, a child of its window that floats over every route (the toast), as part
// of whatever route is on top: its stops come after the top route's own.
void markKeysFloating(QWidget* widget);
bool isKeysFloating(const QWidget* widget);

// The route holding `widget` (itself when it is one): the nearest marked route among its
// ancestors, else its window. None for a widget of no window.
QWidget* keysRouteOf(const QWidget* widget);
// The top route of `window`.
QWidget* topKeysRoute(QWidget* window);
// The floating widget holding `widget`, or none.
QWidget* keysFloatingOf(const QWidget* widget);
// Whether `widget` takes part in the keys of its window now: it stands in the top route,
// or floats over it.
bool inTopKeysRoute(const QWidget* widget);

} // namespace veskar::kit
