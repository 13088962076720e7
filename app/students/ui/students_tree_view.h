#pragma once

#include "students/student_search_keys.h"
#include "students/ui/org_tree_actions.h"
#include "students/ui/students_tree_rows.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace veskar::students {

class StudentsController;
class StudentsSearchSortBar;

// The flattened rows as a list model (display role: the row's name or message).
class StudentsTreeModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Only nodes and students are items a click or a key makes current.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void setRows(std::vector<TreeRow> rows);
  const std::vector<TreeRow>& rows() const { return rows_; }
  // Raised by every setRows: what was read of the rows before is stale.
  long long generation() const { return generation_; }

private:
  std::vector<TreeRow> rows_;
  long long generation_ = 0;
};

class StudentsTreeList;

// The school's tree with the students of each class: a search and sort bar on top, the
// legend once results are known, then one list whose rows are painted (so thousands of
// students cost no widget each). Expansion and order live in the controller; adding,
// editing and the like go to the page through `actions`.
//
// The list is one Tab stop run by keys as a tree: Up and Down (Home, End, PageUp and
// PageDown) move a marked current row among the nodes and students; the arrow that reads
// onward (Left in right-to-left) opens a node, or goes to its first row once open, and the
// one that reads back closes it, or goes to the node above; Space and Return do what a
// click on the row does; the Menu key and Shift+F10 give the row's actions in a sheet
// (a student's exams too, where the row shows them); F2 edits the node or the student.
// The current row stays on its node or student when the rows are made again.
class StudentsTreeView : public QWidget {
  Q_OBJECT
public:
  StudentsTreeView(StudentsController* controller, OrgTreeActions actions, StudentsSearchSortBar* searchBar,
                   QWidget* parent = nullptr);

  // Rebuilds the rows when the controller's revision, the query, the order or the
  // theme changed since the last call.
  void sync(const QString& query, StudentSort sort);
  void setLegend(QWidget* legend);

  const std::vector<TreeRow>& rows() const { return model_->rows(); }
  QListView* list() const;
  // The actions of a node row, in their order.
  std::vector<TreeRowAction> nodeActions(const TreeRow& row);
  std::vector<TreeRowAction> studentActions(const TreeRow& row);
  // Where a row's parts are, in the list's viewport (empty when not applicable).
  QRect rowRect(int row) const;
  QRect nodeActionRect(int row, int action) const; // compact: action 0 = "المزيد من الإجراءات"
  QRect studentActionsRect(int row) const;
  QRect examCountRect(int row) const;
  QRect statusBadgeRect(int row) const;
  // What the status badge of a student row explains when pointed at (empty without one).
  QString statusBadgeTooltip(int row) const;
  // The count chip of a node row: its students for a class, else its children.
  QString countChipText(int row) const;
  // How many rows were painted since the view was made.
  long long paintedRows() const;
  // Swaps the node with its neighbour (step -1 or +1) and stores the new order.
  void moveSibling(const std::vector<model::OrgNode>& siblings, int index, int step);

  // Whether rows of this kind are stops of the keys (a node or a student).
  static bool takesKeys(TreeRowKind kind) {
    return kind == TreeRowKind::node || kind == TreeRowKind::student;
  }
  // The row the keys are on, or -1.
  int currentRow() const;
  // What the keys do to row `row`: a tap on it (Space, Return), its actions (Menu,
  // Shift+F10), its edit (F2), and a step into or out of it (the arrows across).
  void activateRow(int row);
  void openRowActions(int row);
  void editRow(int row);
  void stepRow(int row, bool inward);

private:
  friend class StudentsTreeList;
  void clicked(int row, const QPoint& pos);
  void setCurrentRow(int row);
  bool searching() const;

  QPointer<StudentsController> controller_;
  OrgTreeActions actions_;
  StudentsTreeModel* model_;
  StudentsTreeList* list_;
  QVBoxLayout* column_;
  QPointer<QWidget> legend_;
  struct Key {
    long long revision;
    QString query;
    StudentSort sort;
    QRgb base;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
};

} // namespace veskar::students
