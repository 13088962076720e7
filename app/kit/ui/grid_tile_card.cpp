#include "kit/ui/grid_tile_card.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/elevation.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/menu_key.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::kit {
namespace {

constexpr int kLongPressMs = 500;

QLabel* symbolLabel(const QIcon& icon, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("gridTileIcon");
  label->setPixmap(tintedPixmap(icon, size, color, parent->devicePixelRatioF()));
  label->setFixedSize(size, size);
  return label;
}

} // namespace

GridTileCard::GridTileCard(Params params, QWidget* parent)
    : TapFrame(params.onTap, parent), params_(std::move(params)) {
  setObjectName("gridTileCard");
  setAttribute(Qt::WA_StyledBackground);
  // A card of the theme, with corners and a border of its own.
  setThemeCard(this, 14);
  const AppTheme& theme = AppTheme::current();
  const QColor primary = theme.color(&ColorScheme::primary);
  QFont titleFont = theme.font(TextStyle::titleSmall);
  titleFont.setBold(true);

  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  if (params_.centered) {
    column->setContentsMargins(8, 6, 8, 6);
    column->addStretch(1);
    if (!params_.icon.isNull()) {
      column->addWidget(symbolLabel(params_.icon, 40, primary, this), 0, Qt::AlignHCenter);
      column->addSpacing(6);
    }
    title_ = new LineClampLabel(params_.title, 2, this);
    titleFont.setPixelSize(13);
    title_->setFont(titleFont);
    // Arabic line spacing is tall: two lines must fit under the large symbol.
    title_->setLineHeight(1.3);
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    if (params_.subtitle) {
      column->addSpacing(3);
      column->addWidget(params_.subtitle, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
  } else {
    // Margins: 10 px at the left, 4 px at the right, 8 px above and below.
    column->setContentsMargins(10, 8, 4, 8);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    if (!params_.icon.isNull()) {
      row->addWidget(symbolLabel(params_.icon, 18, primary, this));
      row->addSpacing(6);
    }
    title_ = new LineClampLabel(params_.title, params_.maxLines, this);
    title_->setFont(titleFont);
    title_->setLineHeight(1.2);
    row->addWidget(title_, 1);
    if (params_.trailing) row->addWidget(params_.trailing);
    column->addLayout(row);
    if (params_.subtitle) {
      column->addSpacing(4);
      column->addWidget(params_.subtitle);
    }
  }
  title_->setObjectName("gridTileTitle");
  setAccessibleName(params_.title);

  longPress_ = new QTimer(this);
  longPress_->setSingleShot(true);
  longPress_->setInterval(kLongPressMs);
  connect(longPress_, &QTimer::timeout, this, [this] {
    longPressed_ = true;
    if (params_.onLongPressStart) {
      params_.onLongPressStart(mapToGlobal(pressPos_));
    } else if (params_.onLongPress) {
      params_.onLongPress();
    }
  });
}

void GridTileCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressPos_ = event->position().toPoint();
    longPressed_ = false;
    if (params_.onLongPressStart || params_.onLongPress) longPress_->start();
  }
  event->accept();
}

void GridTileCard::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    if (inside && params_.onSecondaryTapUp) params_.onSecondaryTapUp(event->globalPosition().toPoint());
  } else if (event->button() == Qt::LeftButton) {
    longPress_->stop();
    if (inside && !longPressed_ && params_.onTap) params_.onTap();
  }
  event->accept();
}

void GridTileCard::keyPressEvent(QKeyEvent* event) {
  if (isMenuKey(*event) && isEnabled()) {
    // The menu a right click or a long press opens, where the keys are.
    const QPoint at = menuKeyPoint(*this);
    if (params_.onSecondaryTapUp) {
      params_.onSecondaryTapUp(at);
    } else if (params_.onLongPressStart) {
      params_.onLongPressStart(at);
    } else if (params_.onLongPress) {
      params_.onLongPress();
    } else {
      TapFrame::keyPressEvent(event);
      return;
    }
    event->accept();
    return;
  }
  TapFrame::keyPressEvent(event);
}

} // namespace veskar::kit
