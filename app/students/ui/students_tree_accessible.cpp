#include "students/ui/students_tree_accessible.h"

#include "students/ui/students_tree_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace veskar::students {
namespace {

bool readable(TreeRowKind kind) {
  return kind == TreeRowKind::node || kind == TreeRowKind::student || kind == TreeRowKind::emptyClass;
}

const StudentsTreeModel* treeModel(const StudentsTreeView* view) {
  return view ? qobject_cast<const StudentsTreeModel*>(view->list()->model()) : nullptr;
}

// The tree's list: its children are the readable rows, in order.
class TreeAccessible : public QAccessibleWidget {
public:
  explicit TreeAccessible(StudentsTreeView* view)
      : QAccessibleWidget(view->list(), QAccessible::Tree), view_(view) {}
  ~TreeAccessible() override { dropItems(); }

  int childCount() const override { return static_cast<int>(rowsShown().size()); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  // The row the keys are on, while the list has them.
  QAccessibleInterface* focusChild() const override {
    if (!view_ || !view_->list()->hasFocus()) return nullptr;
    const int row = view_->currentRow();
    const auto& rows = rowsShown();
    const auto it = std::lower_bound(rows.begin(), rows.end(), row);
    return row >= 0 && it != rows.end() && *it == row ? child(static_cast<int>(it - rows.begin())) : nullptr;
  }

  // The row shown as child `index`, or -1; and the other way round.
  int rowOf(int index) const {
    const auto& rows = rowsShown();
    return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(index)] : -1;
  }
  long long generation() const {
    const StudentsTreeModel* model = treeModel(view_);
    return model ? model->generation() : -1;
  }
  StudentsTreeView* view() const { return view_; }

private:
  // The readable rows, counted again only when the rows have been rebuilt.
  const std::vector<int>& rowsShown() const {
    if (shownFor_ != generation()) {
      dropItems();
      shown_.clear();
      if (view_) {
        const auto& rows = view_->rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (readable(rows[i].kind)) shown_.push_back(static_cast<int>(i));
      }
      shownFor_ = generation();
    }
    return shown_;
  }
  void dropItems() const {
    for (QAccessible::Id id : std::as_const(items_))
      QAccessible::deleteAccessibleInterface(id);
    items_.clear();
  }

  QPointer<StudentsTreeView> view_;
  mutable std::vector<int> shown_;
  mutable long long shownFor_ = -2;
  mutable QHash<int, QAccessible::Id> items_;
};

// One row of the tree as read by assistive technology.
class TreeItemAccessible : public QAccessibleInterface {
public:
  TreeItemAccessible(const TreeAccessible* tree, int index, int row)
      : view_(tree->view()), index_(index), row_(row), generation_(tree->generation()) {}

  bool isValid() const override {
    const StudentsTreeModel* model = treeModel(view_);
    return model && model->generation() == generation_ && row_ < static_cast<int>(model->rows().size());
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->list()->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_->list()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  int index() const { return index_; }
  StudentsTreeView* view() const { return view_; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TreeRow& row = this->row();
    switch (t) {
    case QAccessible::Name:
      if (row.kind == TreeRowKind::node) return QString::fromStdString(row.node.name);
      if (row.kind == TreeRowKind::student) return QString::fromStdString(row.student.name);
      return row.text;
    case QAccessible::Description:
      if (row.kind == TreeRowKind::node) return view_->countChipText(row_);
      if (row.kind == TreeRowKind::student) return QString::fromStdString(row.student.displayNumber());
      return {};
    default:
      return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = view_->rowRect(row_);
    return QRect(view_->list()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    if (!isValid()) return QAccessible::NoRole;
    return row().kind == TreeRowKind::emptyClass ? QAccessible::StaticText : QAccessible::TreeItem;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const TreeRow& row = this->row();
    s.focusable = StudentsTreeView::takesKeys(row.kind);
    s.focused = s.focusable && view_->list()->hasFocus() && view_->currentRow() == row_;
    if (row.kind == TreeRowKind::node) {
      s.expandable = true;
      s.expanded = row.expanded;
      s.collapsed = !row.expanded;
    }
    if (!view_->list()->viewport()->rect().intersects(view_->rowRect(row_))) s.offscreen = true;
    return s;
  }

private:
  const TreeRow& row() const { return view_->rows()[static_cast<std::size_t>(row_)]; }

  QPointer<StudentsTreeView> view_;
  int index_;
  int row_;
  long long generation_;
};

QAccessibleInterface* TreeAccessible::child(int index) const {
  const int row = rowOf(index);
  if (row < 0) return nullptr;
  if (const auto it = items_.constFind(index); it != items_.constEnd())
    return QAccessible::accessibleInterface(*it);
  auto* item = new TreeItemAccessible(this, index, row);
  items_.insert(index, QAccessible::registerAccessibleInterface(item));
  return item;
}

int TreeAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* item = dynamic_cast<const TreeItemAccessible*>(child);
  return item && item->view() == view_ && item->isValid() ? item->index() : -1;
}

QAccessibleInterface* TreeAccessible::childAt(int x, int y) const {
  if (!view_) return nullptr;
  QListView* list = view_->list();
  const QPoint at = list->viewport()->mapFromGlobal(QPoint(x, y));
  const QModelIndex index = list->indexAt(at);
  if (!index.isValid()) return nullptr;
  const auto& rows = rowsShown();
  const auto it = std::lower_bound(rows.begin(), rows.end(), index.row());
  if (it == rows.end() || *it != index.row()) return nullptr;
  return child(static_cast<int>(it - rows.begin()));
}

// The tree's list, and its viewport, are read through TreeAccessible.
QAccessibleInterface* treeAccessibleFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  for (QWidget* up :
       {widget->parentWidget(), widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr}) {
    auto* view = qobject_cast<StudentsTreeView*>(up);
    if (view && (widget == view->list() || widget == view->list()->viewport()))
      return new TreeAccessible(view);
  }
  return nullptr;
}

} // namespace

void announceCurrentRow(StudentsTreeView* view) {
  if (!QAccessible::isActive() || view == nullptr || !view->list()->hasFocus()) return;
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view->list());
  QAccessibleInterface* row = tree != nullptr ? tree->focusChild() : nullptr;
  if (row == nullptr) return;
  QAccessibleEvent event(view->list(), QAccessible::Focus);
  event.setChild(tree->indexOfChild(row));
  QAccessible::updateAccessibility(&event);
}

void exposeTreeToAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(treeAccessibleFactory);
    return true;
  }();
  (void)installed;
}

} // namespace veskar::students
