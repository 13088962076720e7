#pragma once

#include <QStyledItemDelegate>

namespace veskar::kit {

// The painter of a list whose entries are a user's own texts (subjects, names): each entry
// reads in its own direction in a right-to-left list, "Physics (Adv.)" with its period at
// its end, as it reads alone.
class UserTextDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace veskar::kit
