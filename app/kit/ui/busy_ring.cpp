#include "kit/ui/busy_ring.h"

#include "kit/services/app_theme.h"
#include "kit/ui/theme_look.h"

#include <QPainter>
#include <QVariantAnimation>

namespace veskar::kit {

BusyRing::BusyRing(int diameter, QWidget* parent, QColor color)
    : QWidget(parent), color_(color.isValid() ? color : AppTheme::current().color(&ColorScheme::primary)),
      spin_(turning(this)) {
  setObjectName("busyRing");
  setFixedSize(diameter, diameter);
  connect(spin_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QVariantAnimation* BusyRing::turning(QObject* owner) {
  auto* turn = new QVariantAnimation(owner);
  turn->setStartValue(0.0);
  turn->setEndValue(360.0);
  turn->setDuration(1000);
  turn->setLoopCount(-1);
  return turn;
}

void BusyRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  spin_->start();
}

void BusyRing::hideEvent(QHideEvent* event) {
  spin_->stop();
  QWidget::hideEvent(event);
}

void BusyRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintRing(p, QRectF(rect()), color_, spin_->currentValue().toDouble());
}

void BusyRing::paintRing(QPainter& p, const QRectF& box, const QColor& color, double angle) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  const double w = std::max(2.0, box.width() / 10.0);
  const QRectF r = box.adjusted(w, w, -w, -w);
  p.setPen(QPen(faded(color, 0.2), w));
  p.drawEllipse(r);
  QPen pen(color, w);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.drawArc(r, static_cast<int>(-angle * 16), 100 * 16);
  p.restore();
}

} // namespace veskar::kit
