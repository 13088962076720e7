#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

namespace veskar::committees {

// A drop-down whose shown entry is cut with "…" at its end when the field is narrower
// than the entry (a plain drop-down clips it at the field's edge).
class ElidedComboBox : public QComboBox {
  Q_OBJECT
public:
  using QComboBox::QComboBox;

  // The entry as the field shows it now.
  QString shownText() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString shownText(const QStyleOptionComboBox& option) const;
};

} // namespace veskar::committees
