#pragma once

class QListView;

namespace veskar::kit {

// A list whose rows are as wide as it is (cards, rows whose height follows their width) lays
// them out again whenever its width changes, also as its upright scroll bar comes or goes.
// Qt's Adjust mode does so for a top-to-bottom list only when its height changes: the rows
// kept the width they had before the bar came, under it, and the list scrolled sideways by
// the bar's width. The layout runs once the resize has settled (on the next turn).
void layOutRowsOnWidthChange(QListView* list);

} // namespace veskar::kit
