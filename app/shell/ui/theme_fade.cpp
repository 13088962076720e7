#include "shell/ui/theme_fade.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace veskar::shell {

ThemeFade::ThemeFade(QWidget* window, const QPixmap& before)
    : QWidget(window), before_(before), animation_(new QVariantAnimation(this)) {
  setObjectName("themeFade");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(window->rect());
  window->installEventFilter(this);
  animation_->setObjectName("themeFadeAnimation");
  animation_->setDuration(kDurationMs);
  animation_->setStartValue(1.0);
  animation_->setEndValue(0.0);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toDouble();
    update();
  });
  connect(animation_, &QVariantAnimation::finished, this, [this] {
    opacity_ = 0;
    hide();
    deleteLater();
  });
  raise();
  show();
  animation_->start();
}

bool ThemeFade::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

void ThemeFade::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  QPainter painter(this);
  painter.setOpacity(opacity_);
  painter.drawPixmap(rect(), before_);
}

} // namespace veskar::shell
