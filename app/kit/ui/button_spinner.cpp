#include "kit/ui/button_spinner.h"

#include "kit/ui/busy_ring.h"
#include "kit/ui/theme_look.h"

#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace veskar::kit {

ButtonSpinner::ButtonSpinner(QPushButton* button)
    : QObject(button), button_(button), spin_(BusyRing::turning(this)) {
  setObjectName("buttonSpinner");
  connect(spin_, &QVariantAnimation::valueChanged, this, [this] { showTurn(); });
}

ButtonSpinner* ButtonSpinner::of(const QPushButton* button) {
  return button == nullptr ? nullptr
                           : button->findChild<ButtonSpinner*>(QString(), Qt::FindDirectChildrenOnly);
}

void ButtonSpinner::setSpinning(QPushButton* button, bool spinning, const QColor& colour) {
  ButtonSpinner* spinner = of(button);
  if (spinner == nullptr) {
    if (!spinning) return;
    spinner = new ButtonSpinner(button);
  }
  spinner->colour_ = colour;
  if (spinning == spinner->spinning()) return;
  if (spinning) {
    spinner->idle_ = button->icon();
    spinner->spin_->start();
    spinner->showTurn();
  } else {
    spinner->spin_->stop();
    button->setIcon(spinner->idle_);
  }
}

bool ButtonSpinner::spinning() const {
  return spin_->state() != QAbstractAnimation::Stopped;
}

void ButtonSpinner::showTurn() {
  const QSize size = button_->iconSize();
  const qreal ratio = button_->devicePixelRatioF();
  QPixmap frame(size * ratio);
  frame.setDevicePixelRatio(ratio);
  frame.fill(Qt::transparent);
  {
    QPainter painter(&frame);
    BusyRing::paintRing(painter, QRectF(QPointF(0, 0), QSizeF(size)),
                        colour_.isValid() ? colour_ : buttonTextColor(button_),
                        spin_->currentValue().toDouble());
  }
  QIcon icon;
  // The same picture whether the button is enabled or not: a busy button is usually
  // disabled, and its ring is already drawn in its own colour.
  icon.addPixmap(frame, QIcon::Normal);
  icon.addPixmap(frame, QIcon::Disabled);
  button_->setIcon(icon);
}

} // namespace veskar::kit
