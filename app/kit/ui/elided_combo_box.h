#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

namespace veskar::kit {

// A drop-down whose closed field cuts the chosen entry with an ellipsis where the field
// is narrower than it (Qt's own clips it at the field's edge); the whole entry is then
// the field's tooltip. Its width comes from where it stands, not from its longest entry.
class ElidedComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit ElidedComboBox(QWidget* parent = nullptr);

  // The chosen entry as the closed field shows it at its current width.
  QString shownText() const;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QString shownText(const QStyleOptionComboBox& option) const;
};

} // namespace veskar::kit
