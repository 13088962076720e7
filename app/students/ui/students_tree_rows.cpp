#include "students/ui/students_tree_rows.h"

#include "core/fuzzy_query.h"
#include "core/services/blank_text.h"
#include "students/node_palette.h"
#include "students/services/students_controller.h"
#include "students/students_visible_filter.h"

namespace veskar::students {
namespace {

class Flattener {
public:
  Flattener(const StudentsController& c, const QString& query, StudentSort sort, const QColor& base)
      : c_(c), searching_(!isBlankText(query)), query_(FuzzyQuery(query.toStdString())), sort_(sort),
        base_(base), structure_(c.structure()) {}

  void flatten(const model::OrgNode& node, int depth, std::vector<TreeRow>& rows) {
    TreeRow head;
    head.kind = TreeRowKind::node;
    head.node = node;
    head.depth = depth;
    head.isLeaf = c_.isLeafTier(node.tierIndex);
    head.expanded = searching_ || c_.isExpanded(node.id);
    head.indent = depth * 20 + 12;
    rows.push_back(head);
    if (!head.expanded) return;
    if (!head.isLeaf) {
      for (const model::OrgNode& child : c_.childrenOf(node.id)) {
        TreeRow divider;
        divider.kind = TreeRowKind::divider;
        divider.indent = depth > 0 ? 28 : 0;
        divider.endIndent = depth > 0 ? 12 : 0;
        rows.push_back(divider);
        flatten(child, depth + 1, rows);
      }
      return;
    }
    QColor color = base_;
    if (node.parentId) {
      if (const model::OrgNode* parent = c_.nodeById(*node.parentId))
        color = QColor::fromRgba(colorForNodeIndex(parent->colorIndex));
    }
    const auto visible = visibleStudents(
        [this](const model::Student& s) -> const StudentSearchKeys& { return c_.searchKeysFor(s); }, query_,
        sort_, c_.studentsOf(node.id),
        [this](const model::Student& s) -> const StudentResultsSummary* { return &c_.resultsFor(s.id); });
    if (visible.empty()) {
      TreeRow empty;
      empty.kind = TreeRowKind::emptyClass;
      empty.color = color;
      empty.text = searching_ ? QStringLiteral("لا نتائج مطابقة للبحث")
                              : QStringLiteral("لا يوجد طلاب في هذا ال") +
                                    QString::fromStdString(structure_.tierLabel(node.tierIndex));
      rows.push_back(empty);
      return;
    }
    TreeRow header;
    header.kind = TreeRowKind::classHeader;
    header.color = color;
    header.text = QString::fromStdString(structure_.studentNumberLabel);
    rows.push_back(header);
    int index = 0;
    for (const model::Student& s : visible) {
      TreeRow row;
      row.kind = TreeRowKind::student;
      row.node = node;
      row.student = s;
      row.index = index++;
      row.color = color;
      rows.push_back(std::move(row));
    }
    TreeRow footer;
    footer.kind = TreeRowKind::classFooter;
    footer.color = color;
    rows.push_back(footer);
  }

private:
  const StudentsController& c_;
  bool searching_;
  FuzzyQuery query_;
  StudentSort sort_;
  QColor base_;
  model::OrgStructure structure_;
};

} // namespace

std::vector<TreeRow> flattenTree(const StudentsController& controller, const QString& query, StudentSort sort,
                                 const QColor& baseColor) {
  Flattener flattener(controller, query, sort, baseColor);
  std::vector<TreeRow> rows;
  for (const model::OrgNode& root : controller.childrenOf(std::nullopt)) {
    if (!rows.empty()) rows.push_back(TreeRow{.kind = TreeRowKind::gap});
    const std::size_t first = rows.size();
    flattener.flatten(root, 0, rows);
    rows[first].cardTop = true;
    rows.back().cardBottom = true;
  }
  if (!rows.empty()) rows.push_back(TreeRow{.kind = TreeRowKind::endSpace});
  return rows;
}

} // namespace veskar::students
