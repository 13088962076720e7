#include "committees/ui/committee_member_rows.h"

#include "kit/ui/font_icon.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace veskar::committees {

CompositionBar::CompositionBar(QWidget* parent) : QWidget(parent) {
  setObjectName("compositionBar");
  setFixedHeight(10);
  setMinimumWidth(60);
}

void CompositionBar::setCounts(std::vector<GroupCount> counts) {
  counts_ = std::move(counts);
  update();
}

void CompositionBar::paintEvent(QPaintEvent*) {
  long long sum = 0;
  for (const auto& c : counts_)
    sum += c.count;
  if (sum <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  p.setClipPath(clip);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  double at = 0;
  for (const auto& c : counts_) {
    const double w = width() * static_cast<double>(c.count) / static_cast<double>(sum);
    const double x = rtl ? width() - at - w : at;
    p.fillRect(QRectF(x, 0, w, height()), QColor::fromRgba(c.color));
    at += w;
  }
}

MemberRowDelegate::MemberRowDelegate(std::function<void(int row)> onMove, QObject* parent)
    : QStyledItemDelegate(parent), onMove_(std::move(onMove)) {}

QRect MemberRowDelegate::moveButtonRect(const QRect& row, Qt::LayoutDirection direction) {
  const int side = 32;
  const int y = row.top() + (row.height() - side) / 2;
  // At the end of the row: the left edge when the row reads right to left.
  return direction == Qt::RightToLeft ? QRect(row.left() + 8, y, side, side)
                                      : QRect(row.right() - 8 - side + 1, y, side, side);
}

QSize MemberRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kRowHeight};
}

void MemberRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect;
  const bool rtl = option.direction == Qt::RightToLeft;
  const QPalette& pal = option.palette;
  if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
    painter->fillRect(r, pal.color(QPalette::AlternateBase));
  const QColor color = index.data(colorRole).value<QColor>();

  // Seat number in a circle of radius 14, tinted with the member's colour.
  const int cx = rtl ? r.right() - 12 - 14 : r.left() + 12 + 14;
  const QRect circle(cx - 14, r.center().y() - 14, 28, 28);
  QColor tint = color;
  tint.setAlphaF(0.15);
  painter->setPen(Qt::NoPen);
  painter->setBrush(tint);
  painter->drawEllipse(circle);
  QFont seatFont = option.font;
  seatFont.setBold(true);
  seatFont.setPointSizeF(11 * 0.75);
  painter->setFont(seatFont);
  painter->setPen(color);
  painter->drawText(circle, Qt::AlignCenter, index.data(seatRole).toString());

  // Name and the line below it, between the circle and the move button.
  const QRect button = moveButtonRect(r, option.direction);
  const int textStart = 12 + 28 + 12;
  const QRect text =
      rtl ? QRect(button.right() + 8, r.top(), r.right() - textStart - button.right() - 8, r.height())
          : QRect(r.left() + textStart, r.top(), button.left() - 8 - r.left() - textStart, r.height());
  // Absolute: the painter of a right-to-left view would mirror a plain left or right.
  const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  QFont nameFont = option.font;
  painter->setFont(nameFont);
  painter->setPen(pal.color(QPalette::Text));
  const QFontMetrics nameMetrics(nameFont);
  const QRect nameRect(text.left(), r.top() + 8, text.width(), nameMetrics.height());
  painter->drawText(
      nameRect, align,
      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
  QFont small = option.font;
  small.setPointSizeF(11 * 0.75);
  painter->setFont(small);
  painter->setPen(pal.color(QPalette::PlaceholderText));
  const QFontMetrics smallMetrics(small);
  const QRect subRect(text.left(), nameRect.bottom() + 4, text.width(), smallMetrics.height());
  painter->drawText(
      subRect, align,
      smallMetrics.elidedText(index.data(subLineRole).toString(), Qt::ElideRight, text.width()));

  // The move button: a swap mark in a round outline.
  painter->setPen(QPen(pal.color(QPalette::Mid), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawEllipse(button.adjusted(2, 2, -2, -2));
  kit::icon("swap_horiz", pal.color(QPalette::Highlight))
      .paint(painter, QRect(button.center() - QPoint(8, 8), QSize(16, 16)));
  painter->restore();
}

bool MemberRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::LeftButton &&
        moveButtonRect(option.rect, option.direction).contains(e->position().toPoint())) {
      if (onMove_) onMove_(index.row());
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool MemberRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() == QEvent::ToolTip &&
      moveButtonRect(option.rect, option.direction).contains(event->pos())) {
    QToolTip::showText(event->globalPos(), QStringLiteral("نقل إلى لجنة أخرى"), view);
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace veskar::committees
