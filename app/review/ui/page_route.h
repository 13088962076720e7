#pragma once

#include <functional>

class QWidget;

namespace veskar::review {

// Shows `page` as a full page over the window of `context`: it fills the window and
// follows its size while no later page covers it (kit::followWindowSize) until the page
// is destroyed; `onClosed` runs then. A page leaves by
// deleting itself (deleteLater). False (and the page deleted) when `context` has no window.
bool pushFullPage(QWidget* context, QWidget* page, std::function<void()> onClosed);

} // namespace veskar::review
