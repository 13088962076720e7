#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;
class QVariantAnimation;

namespace veskar::grades {

// One round option of an answer: 38 logical pixels (36 dense) in a slot 44 wide.
// Selected it is filled with the primary colour; otherwise it is outlined. The
// change between the two looks takes 150 ms. The circle answers the pointer within its
// round edge: a light tint while hovered, a deeper one while pressed.
class AnswerOptionCircle : public QAbstractButton {
  Q_OBJECT
public:
  static constexpr int kSlotWidth = 44;
  static constexpr int kAnimationMs = 150;
  // The touch response: the opacity of the tint over a hovered and a pressed circle.
  static constexpr qreal kHoverTint = 0.08;
  static constexpr qreal kPressTint = 0.12;
  static int diameter(bool dense) { return dense ? 36 : 38; }

  AnswerOptionCircle(const QString& label, bool selected, bool dense, QWidget* parent = nullptr);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override;

  // Draws one option centred in `slot`; `level` runs from 0 (not selected) to 1
  // (selected); `tint` is the touch response's opacity (0 for none).
  static void paintOption(QPainter& painter, const QRectF& slot, const QString& label, qreal level,
                          bool dense, qreal tint = 0);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  bool hovered_ = false;
  bool selected_;
  bool dense_;
  qreal level_;
  QVariantAnimation* animation_;
};

// The option circles of one question, painted as one strip so that a tap redraws
// only this question. Circles follow the reading direction.
//
// By keys the strip is one Tab stop, as a group of choices is: it holds a current circle
// (the chosen one, else the first) ringed while the strip has the focus; the arrow keys
// move it the way they point, Home and End to the ends, and Space, Return or Enter tap it.
class OptionStrip : public QWidget {
  Q_OBJECT
public:
  OptionStrip(const QStringList& labels, std::optional<std::int64_t> selected, QWidget* parent = nullptr);

  void setLabels(const QStringList& labels);
  void setSelected(std::optional<std::int64_t> selected);
  std::optional<std::int64_t> selected() const { return selected_; }
  // The circle of option j, when there is one.
  std::optional<std::int64_t> selectedCircle() const;
  QRect circleRect(int option) const;
  int optionAt(const QPoint& pos) const;
  const QStringList& labels() const { return labels_; }
  // The circle the keys are on.
  int current() const { return current_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void tapped(int option);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void setTouch(int hovered, int pressed);
  void setCurrent(int option);
  int current_ = 0;
  int hovered_ = -1; // the circle under the pointer, -1 for none
  int pressed_ = -1; // the circle pressed and not yet released
  QStringList labels_;
  std::optional<std::int64_t> selected_;
  std::vector<qreal> levels_;
  std::vector<qreal> from_;
  QVariantAnimation* animation_;
};

} // namespace veskar::grades
