#pragma once

#include "committees/committee_roster.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

class QToolButton;

#include <functional>
#include <string>
#include <vector>

namespace veskar::committees {

// A rounded bar 10 high with one segment per group, each as wide as its share of the
// counts, in the group's colour.
class CompositionBar : public QWidget {
public:
  explicit CompositionBar(QWidget* parent = nullptr);
  void setCounts(std::vector<GroupCount> counts);
  const std::vector<GroupCount>& counts() const { return counts_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::vector<GroupCount> counts_;
};

// Roles the member list's items carry for the row painter.
enum MemberRowRole {
  seatRole = Qt::UserRole + 1, // the seat number as text
  subLineRole,                 // number label, group and leaf
  colorRole,                   // the member's colour
};

// The members of the page shown, as the list's rows: a change of page or filter swaps the
// members in one go and the list draws only the rows in view.
class MemberListModel : public QAbstractListModel {
public:
  using QAbstractListModel::QAbstractListModel;
  // `numberLabel`: the structure's name of a student's number.
  void setMembers(std::vector<CommitteeMember> members, std::string numberLabel);
  const std::vector<CommitteeMember>& members() const { return members_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  std::vector<CommitteeMember> members_;
  std::string numberLabel_;
};

// Paints one member row 56 high: the seat number in a tinted circle, and the name with
// the line below it, the two centred in the row. The row's move button is a real button
// (a focus stop of its own) that the list holds over the row's end, where this delegate
// places it.
class MemberRowDelegate : public QStyledItemDelegate {
public:
  static constexpr int kRowHeight = 56;
  using QStyledItemDelegate::QStyledItemDelegate;

  // Where the move button of a row drawn in `row` lies.
  static QRect moveButtonRect(const QRect& row, Qt::LayoutDirection direction);
  // Where the name and the line below it are drawn in a row of the given fonts.
  struct TextLines {
    QRect name;
    QRect sub;
  };
  static TextLines textLines(const QRect& row, Qt::LayoutDirection direction, const QFont& nameFont,
                             const QFont& subFont);
  // The font of the line below the name.
  static QFont subLineFont(const QFont& base);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};

// The move button of one member row: the swap symbol in a round outline, with its tooltip.
QToolButton* memberMoveButton(QWidget* parent);

} // namespace veskar::committees
