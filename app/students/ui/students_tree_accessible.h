#pragma once

namespace veskar::students {

class StudentsTreeView;

// Lets assistive technology read every students tree as a tree: one item per node,
// student or message row, named by it; a node's item says whether it is expanded.
// Installs itself once; later calls do nothing.
void exposeTreeToAccessibility();

// Tells assistive technology which row the keys moved to, while the tree has them.
void announceCurrentRow(StudentsTreeView* view);

} // namespace veskar::students
