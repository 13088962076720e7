#include "committees/ui/committee_member_rows.h"

#include "core/bidi.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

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

void MemberListModel::setMembers(std::vector<CommitteeMember> members, std::string numberLabel) {
  beginResetModel();
  members_ = std::move(members);
  numberLabel_ = std::move(numberLabel);
  endResetModel();
}

int MemberListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(members_.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(members_.size())) return {};
  const CommitteeMember& m = members_[static_cast<std::size_t>(index.row())];
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    return QString::fromStdString(m.name);
  case seatRole:
    return QString::number(m.seatNumber);
  case subLineRole: {
    // The label, the number and the group and leaf names as typed, each in its own direction.
    std::string sub;
    if (!m.displayNumber.empty()) sub = mixedRun(numberLabel_) + ": " + mixedRun(m.displayNumber);
    sub += (sub.empty() ? "" : " • ") + mixedRun(m.groupName) + " — " + mixedRun(m.leafName);
    return QString::fromStdString(sub);
  }
  case colorRole:
    return QColor::fromRgba(m.color);
  default:
    return {};
  }
}

QRect MemberRowDelegate::moveButtonRect(const QRect& row, Qt::LayoutDirection direction) {
  const int side = 32;
  const int y = row.top() + (row.height() - side) / 2;
  // At the end of the row: the left edge when the row reads right to left.
  return direction == Qt::RightToLeft ? QRect(row.left() + 8, y, side, side)
                                      : QRect(row.right() - 8 - side + 1, y, side, side);
}

QFont MemberRowDelegate::subLineFont(const QFont& base) {
  QFont small = base;
  small.setPointSizeF(11 * 0.75);
  return small;
}

MemberRowDelegate::TextLines MemberRowDelegate::textLines(const QRect& row, Qt::LayoutDirection direction,
                                                          const QFont& nameFont, const QFont& subFont) {
  // Between the seat circle and the move button.
  const QRect button = moveButtonRect(row, direction);
  const int textStart = 12 + 28 + 12;
  const bool rtl = direction == Qt::RightToLeft;
  const int left = rtl ? button.right() + 8 : row.left() + textStart;
  const int right = rtl ? row.right() - textStart : button.left() - 8;
  const int width = std::max(0, right - left + 1);
  // The two lines as one block centred in the row; the gap between them gives way
  // first when a tall face leaves little room.
  const int nameHeight = QFontMetrics(nameFont).height();
  const int subHeight = QFontMetrics(subFont).height();
  const int gap = std::clamp(row.height() - nameHeight - subHeight, 0, 4);
  const int top = row.top() + (row.height() - (nameHeight + gap + subHeight)) / 2;
  return {QRect(left, top, width, nameHeight), QRect(left, top + nameHeight + gap, width, subHeight)};
}

QSize MemberRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // No width of its own: the list makes each row as wide as it is (a row kept at an
  // earlier, wider width would put the end's move button out of view).
  return {0, kRowHeight};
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
  // The circle keeps the member's colour; its figure takes the shade that reads on it.
  const kit::Argb ground = kit::over(tint.rgba(), pal.color(QPalette::Base).rgba());
  painter->setPen(QColor::fromRgba(kit::readableOn(color.rgba(), ground)));
  painter->drawText(circle, Qt::AlignCenter, index.data(seatRole).toString());

  // The name, and below it the number, group and leaf in the colour of small text.
  const QFont nameFont = option.font;
  const QFont small = subLineFont(option.font);
  const TextLines lines = textLines(r, option.direction, nameFont, small);
  // Absolute: the painter of a right-to-left view would mirror a plain left or right.
  const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  painter->setFont(nameFont);
  painter->setPen(pal.color(QPalette::Text));
  painter->drawText(lines.name, align,
                    kit::elided(index.data(Qt::DisplayRole).toString(), QFontMetrics(nameFont),
                                lines.name.width(), option.widget));
  painter->setFont(small);
  painter->setPen(kit::AppTheme::current().color(&kit::ColorScheme::onSurface));
  painter->drawText(
      lines.sub, align,
      kit::elided(index.data(subLineRole).toString(), QFontMetrics(small), lines.sub.width(), option.widget));
  painter->restore();
}

void MemberRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
  editor->setGeometry(moveButtonRect(option.rect, option.direction));
}

QToolButton* memberMoveButton(QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName("memberMove");
  b->setFixedSize(32, 32);
  b->setIconSize(QSize(16, 16));
  b->setIcon(kit::icon("swap_horiz", kit::AppTheme::current().color(&kit::ColorScheme::primary)));
  b->setToolTip(QStringLiteral("نقل إلى لجنة أخرى"));
  b->setAccessibleName(QStringLiteral("نقل إلى لجنة أخرى"));
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

} // namespace veskar::committees
