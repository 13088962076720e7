#include "kit/ui/segmented_control.h"

#include "kit/services/app_theme.h"
#include "kit/ui/segment_button.h"
#include "kit/ui/theme_look.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace veskar::kit {

SegmentedControl::SegmentedControl(std::vector<Segment> segments, int selected, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)), selected_(selected) {
  setObjectName("segmentedControl");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  for (const Segment& s : segments_) {
    auto* b = new SegmentButton(this);
    b->setObjectName(s.objectName.isEmpty() ? QStringLiteral("segment_%1").arg(s.value) : s.objectName);
    b->setText(s.label);
    b->setAccessibleName(s.label);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    group_->addButton(b, s.value);
    row->addWidget(b);
    buttons_.push_back(b);
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int value) {
    if (value == selected_) return;
    selected_ = value;
    restyle();
    emit chosen(value);
  });
  restyle();
}

QAbstractButton* SegmentedControl::segment(int value) const {
  return group_->button(value);
}

void SegmentedControl::setSelected(int value) {
  if (value == selected_) return;
  selected_ = value;
  restyle();
}

void SegmentedControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (restyling_) return;
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) restyle();
}

void SegmentedControl::restyle() {
  restyling_ = true;
  const AppTheme& theme = AppTheme::current();
  const QColor outline = theme.color(&ColorScheme::outline);
  const QColor text = theme.color(&ColorScheme::onSurface);
  const QColor chosenFill = faded(theme.color(&ColorScheme::primary), 0.16);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    QAbstractButton* b = buttons_[i];
    const bool on = segments_[i].value == selected_;
    b->setChecked(on);
    // The start corners of the first segment and the end corners of the last are round;
    // the segments share their inner borders.
    const bool first = i == 0;
    const bool last = i + 1 == buttons_.size();
    const bool roundLeft = rtl ? last : first;
    const bool roundRight = rtl ? first : last;
    const int radius = 18;
    b->setStyleSheet(
        QStringLiteral("QToolButton { padding: 6px 14px; border: 1px solid %1; %2 background: %3; color: %4; "
                       "font-weight: %5; border-top-left-radius: %6px; border-bottom-left-radius: %6px; "
                       "border-top-right-radius: %7px; border-bottom-right-radius: %7px; }"
                       "QToolButton:hover { background: %8; }")
            .arg(cssColor(outline), roundLeft ? QString() : QStringLiteral("border-left: none;"),
                 on ? cssColor(chosenFill) : QStringLiteral("transparent"), cssColor(text),
                 on ? QStringLiteral("600") : QStringLiteral("500"))
            .arg(roundLeft ? radius : 0)
            .arg(roundRight ? radius : 0)
            .arg(on ? cssColor(chosenFill) : cssColor(faded(theme.color(&ColorScheme::primary), 0.08))));
  }
  restyling_ = false;
}

} // namespace veskar::kit
