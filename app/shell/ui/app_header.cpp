#include "shell/ui/app_header.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/closes_when_wide.h"
#include "kit/ui/elevation.h"
#include "kit/ui/elided_button.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"
#include "shell/ui/shell_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace veskar::shell {
namespace {

QColor role(kit::Argb kit::ColorScheme::*r) {
  return kit::AppTheme::current().color(r);
}

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (item->widget() != nullptr) {
      item->widget()->hide();
      item->widget()->deleteLater();
    }
    delete item;
  }
}

QWidget* actionRow(const std::vector<kit::HeaderAction>& actions, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("headerActionsRow");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // Aligned to the end of the line (the left in right-to-left).
  layout->addStretch(1);
  for (const kit::HeaderAction& action : actions) {
    if (QWidget* view = action.build()) layout->addWidget(view);
  }
  return row;
}

} // namespace

HeaderActionsSlot::HeaderActionsSlot(kit::HeaderActionsController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName("headerActionsSlot");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  if (controller_)
    connect(controller_, &kit::HeaderActionsController::changed, this, &HeaderActionsSlot::rebuild);
  rebuild();
}

bool HeaderActionsSlot::folds(const std::vector<kit::HeaderAction>& actions) {
  if (actions.size() < 2) return false;
  for (const kit::HeaderAction& a : actions) {
    if (!a.button) return false;
  }
  return true;
}

void HeaderActionsSlot::rebuild() {
  clearLayout(layout());
  if (!controller_ || controller_->value().empty()) return;
  const auto& actions = controller_->value();
  if (folds(actions)) {
    auto* more = new QToolButton(this);
    more->setObjectName("headerMoreButton");
    more->setFixedSize(40, 40);
    more->setIconSize(QSize(22, 22));
    more->setIcon(shellIcon(ShellIcon::moreVertical, role(&kit::ColorScheme::onSurface)));
    more->setToolTip("المزيد من الخيارات");
    more->setStyleSheet("QToolButton { background: transparent; border: none; border-radius: 20px; }");
    connect(more, &QToolButton::clicked, this, &HeaderActionsSlot::openMenu);
    layout()->addWidget(more);
    return;
  }
  for (const kit::HeaderAction& action : actions) {
    if (QWidget* view = action.build()) layout()->addWidget(view);
  }
}

void HeaderActionsSlot::openMenu() {
  if (!controller_) return;
  std::vector<kit::StudentsHeaderActionData> items;
  for (const kit::HeaderAction& a : controller_->value()) {
    if (a.button) items.push_back(*a.button);
  }
  const kit::DialogBuilder<int> builder = [items](const kit::DialogCloser<int>& close) {
    auto* list = new QWidget;
    list->setObjectName("headerActionsSheet");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    for (size_t i = 0; i < items.size(); ++i) {
      // A long name in the title (a tier's) is cut with "…" at the sheet's width.
      auto* row = new kit::ElidedButton(items[i].tooltip, list);
      row->setIcon(items[i].icon);
      row->setObjectName(QString("headerSheetRow%1").arg(i));
      row->setProperty("variant", "text");
      row->setStyleSheet(QString("QPushButton { color: %1; padding: 14px 16px; "
                                 "font-weight: 400; font-size: 15px; }")
                             .arg(kit::cssColor(role(&kit::ColorScheme::onSurface))));
      kit::setRowAtStart(row);
      row->setIconSize(QSize(22, 22));
      QObject::connect(row, &QPushButton::clicked, row, [close, i] { close(static_cast<int>(i)); });
      column->addWidget(row);
    }
    return list;
  };
  // The sheet closes first; the chosen action runs after.
  kit::AppDialogRoute* route = showAppSheet<int>(this, builder, [items](std::optional<int> chosen) {
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(items.size())) return;
    if (auto action = items[*chosen].action) QTimer::singleShot(0, [action] { action(); });
  });
  // The wide header shows the actions in its row by itself.
  kit::closeWhenShownByItself(route);
}

AppHeader::AppHeader(Params params, QWidget* parent) : QFrame(parent), params_(std::move(params)) {
  setObjectName("appHeader");
  setProperty("compact", params_.compact);
  const QString surface = kit::cssColor(role(&kit::ColorScheme::surface));
  row_ = new QHBoxLayout(this);
  if (params_.compact) {
    setFixedHeight(48);
    setStyleSheet(
        QString("QFrame#appHeader { background-color: %1; border: none; border-bottom-left-radius: 16px; "
                "border-bottom-right-radius: 16px; }")
            .arg(surface));
    row_->setContentsMargins(12, 0, 8, 0);
    row_->setSpacing(6);
    if (params_.breadcrumb == nullptr) {
      auto* badge = new QLabel(this);
      badge->setObjectName("headerBadge");
      badge->setFixedSize(30, 30);
      badge->setAlignment(Qt::AlignCenter);
      badge->setStyleSheet(QString("background-color: %1; border-radius: 8px;")
                               .arg(kit::cssColor(role(&kit::ColorScheme::primary))));
      badge->setPixmap(
          shellIcon(ShellIcon::graduationCap, role(&kit::ColorScheme::onPrimary)).pixmap(18, 18));
      row_->addWidget(badge);
      auto* name = new QLabel("تلمار", this);
      name->setObjectName("headerProductName");
      name->setStyleSheet("font-size: 17px; font-weight: 700;");
      row_->addWidget(name);
      row_->addStretch(1);
    } else {
      auto* up = new QToolButton(this);
      up->setObjectName("headerUpButton");
      up->setToolTip("المجلد الأعلى");
      up->setIcon(shellIcon(ShellIcon::upArrow, role(&kit::ColorScheme::onSurface)));
      up->setIconSize(QSize(20, 20));
      up->setFixedSize(36, 36);
      up->setStyleSheet("QToolButton { background: transparent; border: none; border-radius: 18px; }");
      connect(up, &QToolButton::clicked, this, [this] {
        if (params_.goUp) params_.goUp();
      });
      row_->addWidget(up);
      params_.breadcrumb->setParent(this);
      row_->addWidget(params_.breadcrumb, 1);
    }
    row_->addWidget(new HeaderActionsSlot(params_.controller, this));
    return;
  }

  // A card of the theme.
  setFixedHeight(56);
  kit::setThemeCard(this);
  row_->setContentsMargins(16, 0, 12, 0);
  row_->setSpacing(8);
  if (params_.breadcrumb != nullptr) {
    params_.breadcrumb->setParent(this);
    first_ = params_.breadcrumb;
  } else {
    auto* title = new kit::LineClampLabel(params_.title, 1, this);
    title->setObjectName("headerTitle");
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    first_ = title;
  }
  row_->addWidget(first_, 1, Qt::AlignVCenter);
  if (params_.controller) {
    connect(params_.controller, &kit::HeaderActionsController::changed, this, &AppHeader::rebuildWideActions);
  }
  rebuildWideActions();
}

void AppHeader::rebuildWideActions() {
  if (actions_ != nullptr) {
    row_->removeWidget(actions_);
    actions_->hide();
    actions_->deleteLater();
    actions_ = nullptr;
  }
  const bool any = params_.controller && !params_.controller->value().empty();
  if (any) {
    actions_ = actionRow(params_.controller->value(), this);
    row_->addWidget(actions_, 3);
  }
  row_->setStretchFactor(first_, 1);
}

} // namespace veskar::shell
