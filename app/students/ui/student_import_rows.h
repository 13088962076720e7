#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <functional>

class QListView;

namespace veskar::students {

// One row of the import's review: its line and, below it, a second one.
struct ImportReviewRow {
  QString first;
  QString second;
};

// The rows of a review tab as one model: a workbook of 100,000 rows costs one view and
// the rows on screen, never a widget per row. Display role: the first line.
class ImportReviewRows : public QAbstractListModel {
public:
  static constexpr int kSecondLineRole = Qt::UserRole + 1;
  ImportReviewRows(int count, std::function<ImportReviewRow(int)> row, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  int count_;
  std::function<ImportReviewRow(int)> row_;
};

// What leads a review row: the student's 1-based position in a small circle, or the red
// error icon of a rejected row.
enum class ImportRowMark { position, error };

// Paints a review row: the mark at its start, then the first line over the second in
// smaller, muted type; a line cut short shows whole as the tooltip.
class ImportReviewDelegate : public QStyledItemDelegate {
public:
  struct Layout {
    QRect mark;
    QRect first;
    QRect second;
  };
  ImportReviewDelegate(ImportRowMark mark, QObject* parent);
  // Where the parts of a row of `rowCount` rows lie in `row`; the circles of one list all
  // take the width of its longest position.
  Layout layout(const QRect& row, Qt::LayoutDirection direction, const QFont& font, int rowCount) const;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

private:
  ImportRowMark mark_;
};

// A list of review rows led by `mark`; it takes `model` as its own.
QListView* importReviewList(QAbstractItemModel* model, ImportRowMark mark, const char* name, QWidget* parent);

} // namespace veskar::students
