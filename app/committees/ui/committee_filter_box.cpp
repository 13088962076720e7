#include "committees/ui/committee_filter_box.h"

#include "kit/services/app_theme.h"
#include "kit/ui/font_icon.h"

#include <QPainter>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace veskar::committees {

void CompactDropDown::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  // The arrow: the icon font's drop-down triangle in the secondary text colour, where
  // the style keeps the room for it.
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
  QColor color = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
  if (!isEnabled()) color.setAlphaF(0.38f);
  QPainter p(this);
  const int side = std::min({arrow.width(), arrow.height(), 20});
  kit::icon("arrow_drop_down", color)
      .paint(&p, QRect(arrow.center() - QPoint(side / 2, side / 2), QSize(side, side)));
}

} // namespace veskar::committees
