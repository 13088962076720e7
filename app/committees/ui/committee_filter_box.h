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

// A compact drop-down without decoration: its entry and a small arrow after it, on no
// fill and no outline (the page's style sheet gives it its padding and focus tint).
class CompactDropDown : public QComboBox {
  Q_OBJECT
public:
  using QComboBox::QComboBox;

protected:
  void paintEvent(QPaintEvent* event) override;
};

} // namespace veskar::committees
