#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

namespace veskar::kit {

// A drop-down whose closed field cuts the chosen entry with an ellipsis where the field
// is narrower than it (Qt's own clips it at the field's edge); the whole entry is then
// the field's tooltip. Its width comes from where it stands, not from its longest entry.
// An entry given its own colour or font (Qt::ForegroundRole, Qt::FontRole) keeps them as
// the chosen one: in the closed field and highlighted in the open list.
class ElidedComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit ElidedComboBox(QWidget* parent = nullptr);

  // The chosen entry as the closed field shows it at its current width.
  QString shownText() const;
  // The chosen entry's own font (the field's, with what the entry sets of its own).
  QFont shownFont() const;

  void showPopup() override;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QString shownText(const QStyleOptionComboBox& option) const;
};

} // namespace veskar::kit
