#include "kit/ui/empty_state.h"

#include "kit/services/app_theme.h"

#include "kit/ui/app_icons.h"
#include "kit/ui/elided_button.h"
#include "kit/ui/responsive_context.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::kit {

EmptyState::EmptyState(Params params, QWidget* parent) : QScrollArea(parent), params_(std::move(params)) {
  setObjectName("emptyState");
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* column = new QWidget;
  column->setObjectName("emptyStateColumn");
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(32, 32, 32, 32);
  layout->setSpacing(0);
  layout->addStretch(1);

  icon_ = new QLabel(column);
  icon_->setObjectName("emptyStateIcon");
  layout->addWidget(icon_, 0, Qt::AlignHCenter);
  layout->addSpacing(24);

  auto* title = new QLabel(params_.title, column);
  title->setObjectName("emptyStateTitle");
  title->setProperty("textStyle", "titleLarge");
  title->setProperty("bold", true);
  title->setStyleSheet("font-size: 18px;");
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  layout->addWidget(title);

  if (!params_.message.isEmpty()) {
    layout->addSpacing(8);
    auto* message = new QLabel(params_.message, column);
    message->setObjectName("emptyStateMessage");
    message->setProperty("textStyle", "bodyMedium");
    message->setProperty("muted", true);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);
  }

  if (!params_.actionLabel.isEmpty() && params_.onAction) {
    layout->addSpacing(24);
    // A label wider than the window is cut with "…": the button never holds the page wider.
    auto* action = new ElidedButton(params_.actionLabel, column);
    action->setObjectName("emptyStateAction");
    action->setIcon(params_.actionIcon.isNull()
                        ? appIcon(AppIcon::add, AppTheme::current().color(&ColorScheme::onPrimary))
                        : params_.actionIcon);
    action->setCursor(Qt::PointingHandCursor);
    connect(action, &QPushButton::clicked, this, [this] {
      if (params_.onAction) params_.onAction();
    });
    layout->addWidget(action, 0, Qt::AlignHCenter);
  }
  layout->addStretch(1);
  setWidget(column);
  drawSymbol();
}

void EmptyState::drawSymbol() {
  const int size = ResponsiveContext::isCompact(this) ? 56 : 64;
  if (params_.icon.isNull()) { // a state without a symbol shows no empty disc
    icon_->hide();
    return;
  }
  if (size == drawnSize_) return;
  drawnSize_ = size;
  const QColor color = params_.iconColor.value_or(palette().color(QPalette::Highlight));
  const int disc = size + 2 * 24;
  const qreal dpr = devicePixelRatioF();
  QPixmap pm(QSize(disc, disc) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = color;
  fill.setAlphaF(0.10f);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QRectF(0, 0, disc, disc));
  p.drawPixmap(24, 24, tintedPixmap(params_.icon, size, color, dpr));
  p.end();
  icon_->setPixmap(pm);
  icon_->setFixedSize(disc, disc);
}

void EmptyState::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  drawSymbol();
}

void EmptyState::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  drawnSize_ = 0; // the palette is settled now
  drawSymbol();
}

} // namespace veskar::kit
