/*
 * Gives a row of circles its fade between chosen and not chosen, and its keyboard control. The
 * derived strip supplies the count, the places and the chosen circle; this code keeps a level from
 * 0 to 1 per circle and the current circle for the keys. A key press ends in tapped(), and the
 * choice itself is left to the receiver.
 */
#include "grades/ui/circle_strip.h"

#include "grades/ui/answer_option_circle.h"
#include "grades/ui/designer_look.h"
#include "kit/ui/focus_mark.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace veskar::grades {

CircleStrip::CircleStrip(QWidget* parent) : QWidget(parent) {
  kit::drawsOwnFocusMark(this); // the current circle's ring
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(AnswerOptionCircle::kAnimationMs);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const qreal t = value.toReal();
    const int chosen = chosenCircle();
    for (std::size_t j = 0; j < levels_.size() && j < from_.size(); ++j) {
      const qreal target = static_cast<int>(j) == chosen ? 1.0 : 0.0;
      // A circle losing the choice goes from 1 to 0: at t = 0.25 it stands at 0.75.
      levels_[j] = from_[j] + (target - from_[j]) * t;
    }
    update();
  });
}

void CircleStrip::settleLevels() {
  // A running fade is stopped first, or its next frame would overwrite the settled levels.
  animation_->stop();
  levels_.assign(static_cast<std::size_t>(std::max(0, circleCount())), 0.0);
  if (const int chosen = chosenCircle(); chosen >= 0 && chosen < circleCount())
    levels_[static_cast<std::size_t>(chosen)] = 1.0;
}

// Starts from the levels as they stand, so a choice made in mid-fade causes no jump.
void CircleStrip::moveLevels() {
  from_ = levels_;
  animation_->stop();
  animation_->start();
}

void CircleStrip::tap(int circle) {
  emit tapped(circle);
}

void CircleStrip::setCurrent(int circle, bool bringIntoView) {
  const int count = circleCount();
  if (count == 0) return;
  circle = std::clamp(circle, 0, count - 1);
  if (circle != current_) {
    // Both the old and the new place are redrawn, since the ring leaves one and enters the other.
    update(circleRect(current_));
    current_ = circle;
    update(circleRect(current_));
  }
  if (bringIntoView) showCircle(current_);
}

void CircleStrip::clampCurrent() {
  // An empty strip keeps 0 as its current circle.
  current_ = std::clamp(current_, 0, std::max(0, circleCount() - 1));
}

void CircleStrip::paintFocusRing(QPainter& p, qreal diameter) const {
  if (!hasFocus() || current_ >= circleCount()) return;
  const QPointF c = QRectF(circleRect(current_)).center();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Look::primary(), 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(c.x() - diameter / 2, c.y() - diameter / 2, diameter, diameter));
  p.restore();
}

void CircleStrip::keyPressEvent(QKeyEvent* event) {
  // Read from right to left, the next circle lies to the left: from circle 2, Left goes to 3.
  const int step = layoutDirection() == Qt::RightToLeft ? -1 : 1;
  switch (event->key()) {
  case Qt::Key_Left:
    setCurrent(current_ - step);
    break;
  case Qt::Key_Right:
    setCurrent(current_ + step);
    break;
  case Qt::Key_Home:
    setCurrent(0);
    break;
  case Qt::Key_End:
    setCurrent(circleCount() - 1);
    break;
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // A held key counts once; repeats would switch the answer on and off.
    if (event->isAutoRepeat() || circleCount() == 0) break;
    tap(current_);
    break;
  default:
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void CircleStrip::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  setCurrent(focusStart(event->reason()));
  update();
}

void CircleStrip::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

} // namespace veskar::grades
