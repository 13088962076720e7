#include "kit/ui/bar_shadow.h"

#include "kit/services/app_theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace veskar::kit {

BarShadow::BarShadow(QWidget* parent, const QString& objectName) : QWidget(parent) {
  setObjectName(objectName);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void BarShadow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool dark = AppTheme::current().brightness() == Brightness::dark;
  QLinearGradient fade(0, height(), 0, 0);
  fade.setColorAt(0, QColor(0, 0, 0, dark ? 90 : 30));
  fade.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(rect(), fade);
}

} // namespace veskar::kit
