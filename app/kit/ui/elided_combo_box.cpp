#include "kit/ui/elided_combo_box.h"

#include "kit/ui/bidi_text.h"

#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace veskar::kit {

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(4);
}

QString ElidedComboBox::shownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return shownText(option);
}

QString ElidedComboBox::shownText(const QStyleOptionComboBox& option) const {
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  int room = field.width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  return elided(option.currentText, fontMetrics(), std::max(0, room), this);
}

bool ElidedComboBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !isEditable()) {
    const QString whole = currentText();
    if (shownText() != whole) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, this);
      return true;
    }
  }
  return QComboBox::event(event);
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0 && !placeholderText().isEmpty()) {
    option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    option.currentText = placeholderText();
  }
  if (!isEditable()) option.currentText = shownText(option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace veskar::kit
