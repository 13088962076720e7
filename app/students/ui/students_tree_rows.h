#pragma once

#include "model/school/org_node.h"
#include "model/school/student.h"
#include "students/student_search_keys.h"

#include <QColor>
#include <QString>

#include <vector>

namespace veskar::students {

class StudentsController;

// The rows the tree shows, flattened in display order. One card per top-level node;
// `gap` separates the cards and `endSpace` leaves room after the last.
enum class TreeRowKind { node, divider, classHeader, student, emptyClass, classFooter, gap, endSpace };

struct TreeRow {
  TreeRowKind kind = TreeRowKind::node;
  model::OrgNode node{};    // node, student: the node of the row or of the student's class
  int depth = 0;            // node
  bool isLeaf = false;      // node
  bool expanded = false;    // node: its contents are shown (while searching, always)
  int indent = 0;           // divider: start indent; node: start padding
  int endIndent = 0;        // divider
  QColor color{};           // class colour (header, student, empty, footer)
  QString text{};           // header: the number label; empty: the message
  model::Student student{}; // student
  int index = 0;            // student: position in its block
  bool cardTop = false;     // the first row of its card
  bool cardBottom = false;  // the last row of its card
};

// The rows for the controller's state. While `query` (trimmed) is not empty every node
// counts as expanded and each class lists its matching students or a no-match line;
// nodes whose parent is missing are never reached.
std::vector<TreeRow> flattenTree(const StudentsController& controller, const QString& query, StudentSort sort,
                                 const QColor& baseColor);

} // namespace veskar::students
