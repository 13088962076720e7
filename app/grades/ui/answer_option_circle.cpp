#include "grades/ui/answer_option_circle.h"

#include "grades/ui/designer_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

#include <algorithm>

namespace veskar::grades {
namespace {

QColor mix(const QColor& a, const QColor& b, qreal t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t,
                          a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

void AnswerOptionCircle::paintOption(QPainter& p, const QRectF& slot, const QString& label, qreal level,
                                     bool dense, qreal tint) {
  const qreal d = diameter(dense);
  const QRectF circle(slot.center().x() - d / 2, slot.center().y() - d / 2, d, d);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor primary = Look::primary();
  const QColor outline = faded(Look::outline(), 0.35);
  // A chosen circle is filled like a filled button: the shade of the primary colour on
  // which its white letter reads.
  QColor fill = QColor::fromRgba(kit::ColorScheme::filledUnder(primary.rgba(), Look::onPrimary().rgba()));
  fill.setAlphaF(static_cast<float>(level));
  p.setBrush(fill);
  p.setPen(level >= 1.0 ? QPen(Qt::NoPen) : QPen(mix(outline, primary, level), 1.2));
  p.drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
  if (tint > 0) {
    // The touch response fills the circle in the colour of what it holds: the primary
    // colour over an empty circle, the colour on primary over a chosen one.
    QColor layer = mix(primary, Look::onPrimary(), level);
    layer.setAlphaF(static_cast<float>(tint));
    p.setPen(Qt::NoPen);
    p.setBrush(layer);
    p.drawEllipse(circle);
  }
  QFont font = lookFont(dense ? 13 : 14, level >= 0.5 ? QFont::Bold : QFont::Medium);
  p.setFont(font);
  p.setPen(mix(Look::muted(), Look::onPrimary(), level)); // the label reads at 4.5:1 unselected too
  p.drawText(circle, Qt::AlignCenter, label);
  p.restore();
}

AnswerOptionCircle::AnswerOptionCircle(const QString& label, bool selected, bool dense, QWidget* parent)
    : QAbstractButton(parent), selected_(selected), dense_(dense), level_(selected ? 1.0 : 0.0) {
  setText(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
  setFixedSize(sizeHint());
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(kAnimationMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    level_ = value.toReal();
    update();
  });
}

void AnswerOptionCircle::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  animation_->stop();
  animation_->setStartValue(level_);
  animation_->setEndValue(selected ? 1.0 : 0.0);
  animation_->start();
}

QSize AnswerOptionCircle::sizeHint() const {
  return {kSlotWidth, diameter(dense_) + 4};
}

bool AnswerOptionCircle::hitButton(const QPoint& pos) const {
  const QPointF c = QRectF(rect()).center();
  const qreal r = diameter(dense_) / 2.0;
  const QPointF d = QPointF(pos) - c;
  return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void AnswerOptionCircle::mouseMoveEvent(QMouseEvent* event) {
  const bool hovered = hitButton(event->position().toPoint());
  if (hovered != hovered_) {
    hovered_ = hovered;
    update();
  }
  QAbstractButton::mouseMoveEvent(event);
}

void AnswerOptionCircle::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void AnswerOptionCircle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isEnabled()) p.setOpacity(0.4);
  const qreal tint = !isEnabled() ? 0 : isDown() ? kPressTint : hovered_ ? kHoverTint : 0;
  paintOption(p, QRectF(rect()), text(), level_, dense_, tint);
}

OptionStrip::OptionStrip(const QStringList& labels, std::optional<std::int64_t> selected, QWidget* parent)
    : CircleStrip(parent), labels_(labels), selected_(selected) {
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  settleLevels();
}

std::optional<std::int64_t> OptionStrip::selectedCircle() const {
  if (selected_ && *selected_ >= 0 && *selected_ < labels_.size()) return selected_;
  return std::nullopt;
}

void OptionStrip::setLabels(const QStringList& labels) {
  if (labels == labels_) return;
  labels_ = labels;
  clampCurrent();
  settleLevels();
  updateGeometry();
  update();
}

void OptionStrip::setSelected(std::optional<std::int64_t> selected) {
  if (selected == selected_) return;
  selected_ = selected;
  moveLevels();
}

QSize OptionStrip::sizeHint() const {
  return {static_cast<int>(labels_.size()) * AnswerOptionCircle::kSlotWidth,
          AnswerOptionCircle::diameter(false) + 6};
}

QRect OptionStrip::circleRect(int option) const {
  const int w = AnswerOptionCircle::kSlotWidth;
  const int x = layoutDirection() == Qt::RightToLeft ? width() - (option + 1) * w : option * w;
  return {x, 0, w, height()};
}

int OptionStrip::optionAt(const QPoint& pos) const {
  for (int j = 0; j < labels_.size(); ++j) {
    const QRect slot = circleRect(j);
    const QPointF c = QRectF(slot).center();
    const qreal r = AnswerOptionCircle::diameter(false) / 2.0;
    const QPointF d = QPointF(pos) - c;
    if (d.x() * d.x() + d.y() * d.y() <= r * r) return j;
  }
  return -1;
}

void OptionStrip::setTouch(int hovered, int pressed) {
  if (hovered == hovered_ && pressed == pressed_) return;
  for (const int j : {hovered_, pressed_, hovered, pressed})
    if (j >= 0) update(circleRect(j));
  hovered_ = hovered;
  pressed_ = pressed;
}

void OptionStrip::mousePressEvent(QMouseEvent* event) {
  const int option = optionAt(event->position().toPoint());
  setTouch(option, event->button() == Qt::LeftButton ? option : pressed_);
}

void OptionStrip::mouseMoveEvent(QMouseEvent* event) {
  setTouch(optionAt(event->position().toPoint()), pressed_);
}

void OptionStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int option = optionAt(event->position().toPoint());
  setTouch(option, -1);
  if (option >= 0) emit tapped(option);
}

void OptionStrip::leaveEvent(QEvent* event) {
  setTouch(-1, pressed_);
  QWidget::leaveEvent(event);
}

int OptionStrip::chosenCircle() const {
  return selectedCircle() ? static_cast<int>(*selectedCircle()) : -1;
}

int OptionStrip::focusStart(Qt::FocusReason) const {
  return std::max(0, chosenCircle());
}

void OptionStrip::showCircle(int option) {
  // The strip may be wider than its row: the circle the keys are on comes into view.
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up); area != nullptr && area->widget() == this) {
      const QRect slot = circleRect(option);
      area->ensureVisible(slot.center().x(), slot.center().y(), slot.width() / 2 + 4, 0);
      break;
    }
  }
}

void OptionStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintFocusRing(p, AnswerOptionCircle::diameter(false) + 5);
  for (int j = 0; j < labels_.size(); ++j) {
    // A press dragged off its circle shows there no more, and again once back on it.
    const qreal tint = j != hovered_   ? 0
                       : j == pressed_ ? AnswerOptionCircle::kPressTint
                                       : AnswerOptionCircle::kHoverTint;
    AnswerOptionCircle::paintOption(p, QRectF(circleRect(j)), labels_[j], levelOf(j), false, tint);
  }
}

} // namespace veskar::grades
