#include "kit/ui/icon_view.h"

#include "kit/ui/font_icon.h"

#include <QPainter>

namespace veskar::kit {

IconView::IconView(IconName name, const QColor& color, int size, const QString& kind, QWidget* parent)
    : QWidget(parent), name_(name), color_(color) {
  setFixedSize(size, size);
  setAccessibleName(kind);
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  icon(name_.view(), color_).paint(&p, rect());
}

} // namespace veskar::kit
