#pragma once

#include <initializer_list>

class QWidget;

namespace veskar::kit {

// Enables or disables a view's controls for a busy state without moving the page.
//
// Qt hands the focus of a widget it disables to the next widget of the focus chain, and
// a scroll area around them scrolls to that widget, far from where the user was. When
// one of `controls` holds its window's focus (also while another window, such as a file
// dialog, is the active one), `keeper` takes it before they are disabled; when they are
// enabled again and the keeper still holds it, it goes back to the control that had it.
void setEnabledKeepingFocus(QWidget* keeper, std::initializer_list<QWidget*> controls, bool enabled);

} // namespace veskar::kit
