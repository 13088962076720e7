#pragma once

#include <QStyledItemDelegate>

namespace veskar::kit {

// The cells of a table or list drawn as a LineClampLabel draws its text: wrapped onto at
// most `maxLines` lines and cut by the one rule (core/services/elided_text.h), each text in
// its own direction, a number keeping its first digits with "…" at its right. The cell's
// background, selection and focus are the style's.
class ClampedTextDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit ClampedTextDelegate(int maxLines, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  int maxLines_;
};

} // namespace veskar::kit
