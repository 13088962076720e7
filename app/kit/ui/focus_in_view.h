#pragma once

class QWidget;

namespace veskar::kit {

// In every scroll area of the program, the control that has the keys is in view: as the
// keys come to it (by Tab, by the arrows, handed on by the program), and again once the
// area changed size (a window made smaller or larger, a panel opened beside it). Scroll
// areas inside others each bring it into view, the inner first. Installed once with the
// keys rule (kit/ui/keys_rule.h).
void keepFocusInView();

// Brings `widget` into view in every scroll area round it, whole where it fits.
void bringIntoView(QWidget* widget);

} // namespace veskar::kit
