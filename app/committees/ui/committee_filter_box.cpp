#include "committees/ui/committee_filter_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace veskar::committees {

QString ElidedComboBox::shownText(const QStyleOptionComboBox& option) const {
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  int room = field.width();
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  return option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, std::max(room, 0));
}

QString ElidedComboBox::shownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return shownText(option);
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = shownText(option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace veskar::committees
