#include "kit/ui/cross_fade.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace veskar::kit {

CrossFade::CrossFade(QWidget* host, const QRect& area, int durationMs)
    : QWidget(host), animation_(new QVariantAnimation(this)) {
  setObjectName("crossFade");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // The place as the window shows it, backgrounds of the views behind included: an opaque
  // picture, so that fading it out over the new content is a true dissolve. Not yet shown
  // itself, this view is not in it; a cross-fade still running is.
  QWidget* window = host->window();
  picture_ = window->grab(QRect(host->mapTo(window, area.topLeft()), area.size()));
  setGeometry(area);
  coversHost_ = area == host->rect();
  if (coversHost_) host->installEventFilter(this);
  animation_->setDuration(durationMs);
  animation_->setStartValue(1.0);
  animation_->setEndValue(0.0);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    outgoing_ = v.toReal();
    update();
  });
  connect(animation_, &QVariantAnimation::finished, this, [this] {
    outgoing_ = 0.0;
    hide();
    deleteLater();
  });
  raise();
  show();
}

void CrossFade::start() {
  raise();
  animation_->start();
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event) {
  if (coversHost_ && watched == parent() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return false;
}

void CrossFade::paintEvent(QPaintEvent*) {
  if (outgoing_ <= 0.0) return;
  QPainter p(this);
  p.setOpacity(outgoing_);
  p.drawPixmap(rect(), picture_);
}

} // namespace veskar::kit
