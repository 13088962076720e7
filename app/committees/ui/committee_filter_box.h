#pragma once

#include <QComboBox>

namespace veskar::committees {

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
