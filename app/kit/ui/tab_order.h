#pragma once

class QWidget;

namespace veskar::kit {

// Puts the Tab stops under `root` in its reading order: the order of its layouts, which
// lay a row out from its start side (the right) and a column from the top, row by row
// in a grid. Qt chains the stops in the order the widgets were made, so a part built
// later (a row inserted above others, a sheet opened under its row) is reached last
// wherever it stands; this chains them again as they are laid out. A scroll area whose
// content holds stops is no stop of its own: it follows the focus through its content.
// Cheap enough to call after every rebuild of what `root` shows.
void orderTabStops(QWidget* root);

// In every window of the program, a scroll area that only scrolls what it holds takes no
// Tab stop of its own once what it holds has one: Tab goes into its content, and the area
// follows the focus. Checked when the area or its content is shown, and when Tab lands on
// the area (the focus then goes on to its content). Installed once, with the theme.
void keepScrollersOutOfTab();

} // namespace veskar::kit
