#include "committees/ui/committee_list_item.h"

#include "committees/ui/committee_detail_pane.h"
#include "core/bidi.h"
#include "kit/services/app_theme.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar::committees {
namespace {

QString committeeListItemQs(const std::string& s) {
  return QString::fromStdString(s);
}

} // namespace

OccupancyBar::OccupancyBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(5);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OccupancyBar::setFill(double fill, const QColor& tone) {
  fill = std::clamp(fill, 0.0, 1.0);
  if (fill == fill_ && tone == tone_) return;
  fill_ = fill;
  tone_ = tone;
  update();
}

void OccupancyBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF track(rect());
  const qreal radius = track.height() / 2;
  QPainterPath rounded;
  rounded.addRoundedRect(track, radius, radius);
  // The divider colour at half strength, read at paint time so that a theme switch
  // repaints it in the new theme.
  p.fillPath(rounded, kit::faded(kit::AppTheme::current().color(&kit::ColorScheme::outline), 0.5));
  if (fill_ <= 0) return;
  // From the start edge: the right in a right-to-left list.
  const qreal w = track.width() * fill_;
  const QRectF filled = isRightToLeft() ? QRectF(track.right() - w, track.top(), w, track.height())
                                        : QRectF(track.left(), track.top(), w, track.height());
  p.setClipPath(rounded);
  p.fillRect(filled, tone_);
}

CommitteeListItem::CommitteeListItem(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
  setObjectName("committeeListItem");
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 8);
  auto* first = new QHBoxLayout;
  name_ = new kit::LineClampLabel({}, 1, this);
  name_->setObjectName("committeeItemName");
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  occupancy_ = new QLabel(this);
  occupancy_->setObjectName("committeeItemOccupancy");
  first->addWidget(name_, 1);
  first->addWidget(occupancy_);
  column->addLayout(first);
  details_ = new kit::LineClampLabel({}, 1, this);
  details_->setObjectName("committeeItemDetails");
  details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(details_);
  bar_ = new OccupancyBar(this);
  bar_->setObjectName("committeeItemBar");
  column->addWidget(bar_);
}

void CommitteeListItem::present(const model::Committee& c, int assigned, bool selected) {
  setProperty("committeeId", committeeListItemQs(c.id));
  const QColor tone = occupancyColor(this, assigned, c.capacity);
  const QColor primary = palette().color(QPalette::Highlight);
  const QColor tint =
      selected ? QColor(primary.red(), primary.green(), primary.blue(), 30) : QColor(Qt::transparent);
  setStyleSheet(selected
                    ? QStringLiteral("#committeeListItem { background: %1; border-right: 3px solid %2; }")
                          .arg(tint.name(QColor::HexArgb), primary.name())
                    : QString());
  name_->setText(committeeListItemQs(c.name));
  setAccessibleName(committeeListItemQs(c.name));
  QFont f = name_->font();
  f.setBold(selected);
  name_->setFont(f);
  occupancy_->setText(
      committeeListItemQs(ltrRun(std::to_string(assigned) + " / " + std::to_string(c.capacity))));
  // The bar keeps the occupancy colour; the count beside it is words, in its readable shade.
  occupancy_->setStyleSheet(
      QStringLiteral("font-weight: bold; color: %1").arg(kit::wordsOf(tone, tint).name()));
  std::vector<std::string> parts;
  // The room and the supervisor as typed ("B-12.", "Mr. Smith Jr."), each in its own direction.
  if (!c.room.empty()) parts.push_back("القاعة: " + mixedRun(c.room));
  if (c.supervisor && !c.supervisor->empty()) parts.push_back(mixedRun(*c.supervisor));
  std::string line;
  for (std::size_t i = 0; i < parts.size(); ++i)
    line += (i ? " • " : "") + parts[i];
  details_->setText(committeeListItemQs(line));
  details_->setVisible(!line.empty());
  const double fill = c.capacity > 0 ? std::clamp(static_cast<double>(assigned) / c.capacity, 0.0, 1.0) : 0.0;
  bar_->setFill(fill, tone);
}

void CommitteeListItem::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && onTap_) onTap_();
}

void CommitteeListItem::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    if (onTap_) onTap_();
    return;
  }
  QFrame::keyPressEvent(e);
}

void CommitteeListItem::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (!hasFocus()) return;
  // The keyboard's place: a ring in the primary colour inside the item.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kit::AppTheme::current().color(&kit::ColorScheme::primary), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void CommitteeListItem::focusInEvent(QFocusEvent* e) {
  QFrame::focusInEvent(e);
  update();
}

void CommitteeListItem::focusOutEvent(QFocusEvent* e) {
  QFrame::focusOutEvent(e);
  update();
}

} // namespace veskar::committees
