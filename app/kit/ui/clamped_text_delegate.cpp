#include "kit/ui/clamped_text_delegate.h"

#include "core/services/elided_text.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace veskar::kit {

ClampedTextDelegate::ClampedTextDelegate(int maxLines, QObject* parent)
    : QStyledItemDelegate(parent), maxLines_(std::max(1, maxLines)) {}

void ClampedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString text = opt.text;
  opt.text.clear();
  QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  if (text.isEmpty()) return;

  // The text's room as the style gives it, less the margin the style keeps at its sides.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, opt.widget) + 1;
  const QRect room =
      style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
  const Qt::LayoutDirection direction = firstStrongDirection(text, opt.direction);
  const QStringList lines = clampedLines(text, opt.font, room.width(), maxLines_, direction);
  const int spacing = QFontMetrics(opt.font).lineSpacing();
  const int height = static_cast<int>(lines.size()) * spacing;
  int y = room.top();
  if (opt.displayAlignment & Qt::AlignVCenter) y += (room.height() - height) / 2;
  if (opt.displayAlignment & Qt::AlignBottom) y += room.height() - height;
  const Qt::Alignment horizontal =
      QStyle::visualAlignment(opt.direction, opt.displayAlignment & Qt::AlignHorizontal_Mask) |
      Qt::AlignAbsolute;
  const int order = direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
  const bool selected = opt.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                          : QPalette::Inactive;
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setClipRect(opt.rect);
  for (const QString& line : lines) {
    painter->drawText(QRect(room.left(), y, room.width(), spacing),
                      static_cast<int>(horizontal | Qt::AlignVCenter) | order | Qt::TextSingleLine, line);
    y += spacing;
  }
  painter->restore();
}

} // namespace veskar::kit
