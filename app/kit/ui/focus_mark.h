#pragma once

class QWidget;

namespace veskar::kit {

// Every stop of the keys shows that it has them: a ring round it, 2 px of the theme's
// primary colour between two 1 px bands of its surface colour, so that it stands out by
// at least 3:1 on a page, a card or a bar of the primary colour alike, in both themes. The
// ring follows the control as it moves (a scroll, a new layout) and is cut where its
// scroll area or its panel ends. It shows while the keyboard is in use (from a key pressed
// to the next click), for keys given by the keys or by the program, never for a click
// (whose pointer shows where it is). A field's mark is the theme's border of
// the primary colour on its own edge (drawn also where the field has a look of its own). A
// control that draws its own mark (a tappable card's ring, a strip's current circle) says
// so with `drawsOwnFocusMark` and gets none. Installed once with the keys rule.
void showFocusMarks();

// Tells the rule that `widget` draws its own mark of the keys, in the same 3:1.
void drawsOwnFocusMark(QWidget* widget);

// The ring shown now, or none (for tests).
QWidget* focusMarkShown();

} // namespace veskar::kit
