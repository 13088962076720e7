#pragma once

class QWidget;

namespace veskar::kit {

// Keeps `page`, a full page over `window` (a route, a screen pushed over the others), as
// large as the window while it is the top one of the window's full pages. A page that a
// later full page covers keeps the size it had, so what cannot be seen is not laid out
// again at every resize of the window; it takes the window's size again once the pages
// over it have gone (hidden or deleted). `page` must be a child of `window`.
void followWindowSize(QWidget* page, QWidget* window);

// Places `content`, the window's own content (what the full pages are laid over), in
// `holder`, a widget of `window` with no layout of its own: the content fills the holder
// while no full page of the window is shown; under one it keeps the size it had, so it is
// not laid out again at every resize of the window, and it takes the holder's size again
// as soon as the last full page is hidden or deleted. The holder asks for the sizes the
// content asks for, so the window's least size is that of the content as before. The
// content is never hidden: its pages see no Hide and Show when a full page comes or goes.
void followWindowSizeUnderPages(QWidget* content, QWidget* holder, QWidget* window);

} // namespace veskar::kit
