#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

namespace veskar::students {

// The eight node colours as circles in a wrapping row. The circle of `selectedIndex`
// carries a white ring, a soft glow of its own colour and a white check; an index
// outside the palette marks none. The picker keeps no choice of its own: a tap, or an
// arrow key (Home and End) with the focus, reports the index and the host sets the new
// selection.
class StudentColorPicker : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDiameter = 30;
  static constexpr int kGap = 10;

  StudentColorPicker(std::int64_t selectedIndex, std::function<void(int index)> onSelect,
                     QWidget* parent = nullptr);

  std::int64_t selectedIndex() const { return selected_; }
  void setSelectedIndex(std::int64_t index);
  // Where circle `index` is drawn (for taps in tests).
  QRect circleRect(int index) const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QRect circleRectAt(int index, int width) const;

  std::int64_t selected_;
  std::function<void(int)> onSelect_;
};

} // namespace veskar::students
