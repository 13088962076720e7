#pragma once

#include "grades/ui/circle_strip.h"

#include <QAbstractButton>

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
// only this question. Circles follow the reading direction; the keys start on the
// chosen circle, else on the first.
class OptionStrip : public CircleStrip {
  Q_OBJECT
public:
  OptionStrip(const QStringList& labels, std::optional<std::int64_t> selected, QWidget* parent = nullptr);

  void setLabels(const QStringList& labels);
  void setSelected(std::optional<std::int64_t> selected);
  std::optional<std::int64_t> selected() const { return selected_; }
  // The circle of option j, when there is one.
  std::optional<std::int64_t> selectedCircle() const;
  QRect circleRect(int option) const override;
  int optionAt(const QPoint& pos) const;
  const QStringList& labels() const { return labels_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  int circleCount() const override { return static_cast<int>(labels_.size()); }
  int chosenCircle() const override;
  int focusStart(Qt::FocusReason reason) const override;
  void showCircle(int option) override;

private:
  void setTouch(int hovered, int pressed);
  int hovered_ = -1; // the circle under the pointer, -1 for none
  int pressed_ = -1; // the circle pressed and not yet released
  QStringList labels_;
  std::optional<std::int64_t> selected_;
};

} // namespace veskar::grades
