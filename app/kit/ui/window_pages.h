#pragma once

class QWidget;

namespace veskar::kit {

// Keeps `page`, a full page over `window` (a route, a screen pushed over the others), as
// large as the window while it is the top one of the window's full pages. A page that a
// later full page covers keeps the size it had, so what cannot be seen is not laid out
// again at every resize of the window; it takes the window's size again once the pages
// over it have gone (hidden or deleted). `page` must be a child of `window`.
void followWindowSize(QWidget* page, QWidget* window);

} // namespace veskar::kit
