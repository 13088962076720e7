#pragma once

#include "review/student_picker_rows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <vector>

namespace veskar::review {

// What the rows of the student picker carry for their painter and for who reads them.
enum PickerRole {
  pickerStudentIdRole = Qt::UserRole + 1, // the student's id; none on a header
  pickerSubtitleRole,                     // the line under the name
  pickerGroupRole,                        // the PickerGroup, as an int
};

// The picker's rows for the query in force: headers and students, as one model the list
// shows only in part, however many students the school has.
class StudentPickerModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;
  void setRows(std::vector<PickerRow> rows);
  const PickerRow* rowAt(int row) const;
  int rowOfStudent(const QString& id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  std::vector<PickerRow> rows_;
};

// Paints the picker's rows: a group's header in small bold muted words, and a student
// with its symbol at the start, the name over its line (both wrapping at the row's
// width): the current student's check and line in green, a student linked on another
// paper with a link and the paper's name in the primary colour, the whole row faded to
// 0.7; any other with a person and its number. Each row is as tall as its lines.
class StudentPickerDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int kIconSize = 20;
  using QStyledItemDelegate::QStyledItemDelegate;

  // Where the parts of a row lie at a width.
  struct Parts {
    QRect icon;
    QRect name;
    QRect subtitle;
    int height = 0;
  };
  Parts partsOf(const QModelIndex& index, const QRect& row, Qt::LayoutDirection direction) const;
  // What a list needs to show its first student whole: a header and a student whose name
  // and line take one line each.
  static int firstStudentHeight();
  QColor subtitleColor(const QModelIndex& index) const;
  QColor iconColor(const QModelIndex& index) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  int textHeight(const QString& text, const QFont& font, int width) const;
  QPixmap iconOf(const QModelIndex& index) const;

  mutable QHash<QString, int> heights_; // text heights at heightsWidth_
  mutable int heightsWidth_ = -1;
  mutable QHash<QString, QPixmap> icons_;
};

// The picker's list: a click, Return, Enter or Space on a student chooses it; the
// headers take neither the pointer nor the keys.
class StudentPickerList : public QListView {
  Q_OBJECT
public:
  explicit StudentPickerList(QWidget* parent = nullptr);
  StudentPickerModel* rows() const { return model_; }

signals:
  void chosen(const model::Student& student);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void choose(const QModelIndex& index);

  StudentPickerModel* model_;
};

} // namespace veskar::review
