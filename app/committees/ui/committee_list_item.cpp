#include "committees/ui/committee_list_item.h"

#include "committees/ui/committee_detail_pane.h"
#include "core/bidi.h"
#include "kit/ui/line_clamp_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar::committees {
namespace {

QString committeeListItemQs(const std::string& s) {
  return QString::fromStdString(s);
}

} // namespace

CommitteeListItem::CommitteeListItem(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
  setObjectName("committeeListItem");
  setCursor(Qt::PointingHandCursor);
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
  bar_ = new QFrame(this);
  bar_->setFixedHeight(5);
  column->addWidget(bar_);
}

void CommitteeListItem::present(const model::Committee& c, int assigned, bool selected) {
  setProperty("committeeId", committeeListItemQs(c.id));
  const QColor tone = occupancyColor(this, assigned, c.capacity);
  const QColor primary = palette().color(QPalette::Highlight);
  setStyleSheet(
      selected ? QStringLiteral("#committeeListItem { background: %1; border-right: 3px solid %2; }")
                     .arg(QColor(primary.red(), primary.green(), primary.blue(), 30).name(QColor::HexArgb),
                          primary.name())
               : QString());
  name_->setText(committeeListItemQs(c.name));
  QFont f = name_->font();
  f.setBold(selected);
  name_->setFont(f);
  occupancy_->setText(
      committeeListItemQs(ltrRun(std::to_string(assigned) + " / " + std::to_string(c.capacity))));
  occupancy_->setStyleSheet(QStringLiteral("font-weight: bold; color: %1").arg(tone.name()));
  std::vector<std::string> parts;
  if (!c.room.empty()) parts.push_back("القاعة: " + c.room);
  if (c.supervisor && !c.supervisor->empty()) parts.push_back(*c.supervisor);
  std::string line;
  for (std::size_t i = 0; i < parts.size(); ++i)
    line += (i ? " • " : "") + parts[i];
  details_->setText(committeeListItemQs(line));
  details_->setVisible(!line.empty());
  const double fill = c.capacity > 0 ? std::clamp(static_cast<double>(assigned) / c.capacity, 0.0, 1.0) : 0.0;
  bar_->setStyleSheet(
      QStringLiteral("border-radius: 2px; background: qlineargradient(x1:1, y1:0, x2:0, y2:0, "
                     "stop:0 %1, stop:%2 %1, stop:%3 %4, stop:1 %4)")
          .arg(tone.name())
          .arg(fill)
          .arg(std::min(fill + 0.0001, 1.0))
          .arg(palette().color(QPalette::Mid).name()));
}

void CommitteeListItem::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && onTap_) onTap_();
}

} // namespace veskar::committees
