#include "settings/ui/settings_button_pair.h"

#include "kit/ui/responsive_context.h"

#include <QBoxLayout>
#include <QPushButton>

namespace veskar::settings {

SettingsButtonPair::SettingsButtonPair(QPushButton* first, QPushButton* second, QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
  setObjectName("settingsButtonPair");
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->addWidget(first, 1);
  layout_->addWidget(second, 1);
}

bool SettingsButtonPair::stacked() const {
  return layout_->direction() == QBoxLayout::TopToBottom;
}

void SettingsButtonPair::followWindow() {
  // The layout lines up in reading order: in a right-to-left view the first stands right.
  const auto direction =
      kit::ResponsiveContext::isCompact(this) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  if (layout_->direction() != direction) layout_->setDirection(direction);
}

void SettingsButtonPair::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followWindow();
}

void SettingsButtonPair::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  followWindow();
}

} // namespace veskar::settings
