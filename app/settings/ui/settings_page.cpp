#include "settings/ui/settings_page.h"

#include "kit/services/app_theme.h"
#include "kit/ui/theme_look.h"
#include "settings/ui/about_section.h"
#include "settings/ui/appearance_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar::settings {

using kit::AppTheme;
using kit::ColorScheme;

SettingsPage::Layout SettingsPage::layoutFor(int w) {
  const int gap = w >= 1024 ? 20 : 16;
  if (w <= 600) return {1, QMargins(12, 12, 12, 28), gap};
  if (w <= 1024) return {2, QMargins(16, 16, 16, 36), gap};
  if (w <= 1440) return {2, QMargins(20, 18, 20, 40), gap};
  return {3, QMargins(24, 20, 24, 48), gap};
}

SettingsPage::SettingsPage(SettingsPageContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName("settingsPage");
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("settingsScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(scroll);

  content_ = new QWidget();
  outer_ = new QVBoxLayout(content_);
  // The gaps are the stated ones alone: no spacing of the layout's own on top of them.
  outer_->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("الإعدادات"), content_);
  title->setObjectName("settingsTitle");
  QFont headline = AppTheme::current().font(kit::TextStyle::headlineSmall);
  headline.setWeight(QFont::Bold);
  title->setFont(headline);
  outer_->addWidget(title);
  outer_->addSpacing(2);
  auto* subtitle = new QLabel(QStringLiteral("إدارة المظهر ومواقع الملفات"), content_);
  subtitle->setObjectName("settingsSubtitle");
  kit::setLabelColor(subtitle, &ColorScheme::onSurfaceVariant);
  outer_->addWidget(subtitle);
  outer_->addSpacing(16);
  columnsRow_ = new QHBoxLayout();
  outer_->addLayout(columnsRow_);
  outer_->addStretch(1);
  scroll->setWidget(content_);

  // The four sections in their order (files and backup, appearance, about, reset), then
  // the schools: each goes to the column its place in that order gives it.
  if (context_.filesAndBackupSection) sections_.emplace_back(0, context_.filesAndBackupSection());
  sections_.emplace_back(1, new AppearanceSection());
  sections_.emplace_back(2, new AboutSection(context_));
  if (context_.resetSection) sections_.emplace_back(3, context_.resetSection());
  if (context_.schoolsSection) sections_.emplace_back(4, context_.schoolsSection());
  for (auto& [index, section] : sections_)
    section->setParent(content_);
  _balancedColumns();
}

std::vector<std::vector<QWidget*>> SettingsPage::columns() const {
  std::vector<std::vector<QWidget*>> out;
  for (QVBoxLayout* column : columnLayouts_) {
    std::vector<QWidget*> widgets;
    for (int i = 0; i < column->count(); ++i)
      if (QWidget* w = column->itemAt(i)->widget()) widgets.push_back(w);
    out.push_back(widgets);
  }
  return out;
}

void SettingsPage::_balancedColumns() {
  const Layout wanted = layoutFor(window()->width());
  const bool sameColumns = wanted.columns == layout_.columns;
  layout_ = wanted;
  outer_->setContentsMargins(wanted.padding);
  // The gap under the header.
  if (auto* spacer = outer_->itemAt(3)->spacerItem()) spacer->changeSize(0, wanted.gap);
  columnsRow_->setSpacing(wanted.gap);
  if (sameColumns && !columnLayouts_.empty()) {
    for (QVBoxLayout* column : columnLayouts_)
      column->setSpacing(wanted.gap);
    outer_->invalidate();
    return;
  }
  for (QVBoxLayout* column : columnLayouts_) {
    while (column->count() > 0)
      delete column->takeAt(0);
    columnsRow_->removeItem(column);
    delete column;
  }
  columnLayouts_.clear();
  for (int c = 0; c < wanted.columns; ++c) {
    auto* column = new QVBoxLayout();
    column->setSpacing(wanted.gap);
    columnLayouts_.push_back(column);
    columnsRow_->addLayout(column, 1);
  }
  for (auto& [index, section] : sections_)
    if (section) columnLayouts_[static_cast<size_t>(index % wanted.columns)]->addWidget(section);
  for (QVBoxLayout* column : columnLayouts_)
    column->addStretch(1);
}

void SettingsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _balancedColumns();
}

void SettingsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _balancedColumns();
}

} // namespace veskar::settings
