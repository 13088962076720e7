#pragma once

#include <functional>

class QWidget;

namespace veskar::kit {

class AppDialogRoute;
class PageRoute;

// A sheet, dialog or page that a narrow arrangement opens to show what the wide
// arrangement shows by itself (a step's page, the list of papers, the statistics) closes,
// at once and without its slide, when the window has changed size so that the wide
// arrangement shows it: when `shownByItself` answers true once the resize has settled
// (unless given: when the window is no longer compact). It never stays open over the wide
// arrangement, showing the same thing twice.
void closeWhenShownByItself(AppDialogRoute* route, std::function<bool()> shownByItself = {});
void closeWhenShownByItself(PageRoute* route, std::function<bool()> shownByItself = {});

} // namespace veskar::kit
