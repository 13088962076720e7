#include "settings/ui/settings_cards.h"

#include "kit/services/app_theme.h"
#include "kit/ui/elevation.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/theme_look.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace veskar::settings {
namespace {

using kit::AppTheme;
using kit::ColorScheme;

QColor themeColor(kit::Argb ColorScheme::*role) {
  return AppTheme::current().color(role);
}

QFont styled(kit::TextStyle style, int weight = -1) {
  QFont font = AppTheme::current().font(style);
  if (weight > 0) font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

// A theme switch installs a new application palette and style sheet; the widgets hear
// both. The colours are taken again once both are in place, on the next turn of the
// event loop (once, however many changes came).
void settingsCardsFollowTheme(QWidget* widget, const QEvent* event, std::function<void()> apply) {
  if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
  if (widget->property("themeRefreshQueued").toBool()) return;
  widget->setProperty("themeRefreshQueued", true);
  QTimer::singleShot(0, widget, [widget, apply = std::move(apply)] {
    widget->setProperty("themeRefreshQueued", false);
    apply();
  });
}

} // namespace

void settingsCardsMute(QLabel* label) {
  kit::setLabelColor(label, &ColorScheme::onSurfaceVariant);
}

SettingsGroup::SettingsGroup(const QString& title, QWidget* child, bool noPadding, QWidget* parent)
    : QWidget(parent), noPadding_(noPadding) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  heading_ = new QLabel(title, this);
  heading_->setObjectName("settingsGroupTitle");
  heading_->setFont(styled(kit::TextStyle::labelLarge, QFont::Bold));
  heading_->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(heading_);

  card_ = new QFrame(this);
  card_->setObjectName("settingsGroupCard");
  // A card of the theme, with corners of its own.
  kit::setThemeCard(card_, 16);
  applyTheme();
  auto* inner = new QVBoxLayout(card_);
  inner->setSpacing(0);
  if (child != nullptr) inner->addWidget(child);
  layout->addWidget(card_);
  updatePadding();
}

void SettingsGroup::applyTheme() {
  settingsCardsMute(heading_);
}

void SettingsGroup::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  settingsCardsFollowTheme(this, event, [this] { applyTheme(); });
}

int SettingsGroup::contentPadding() const {
  return card_->layout()->contentsMargins().left();
}

void SettingsGroup::updatePadding() {
  const int padding = noPadding_ ? 0 : (kit::ResponsiveContext::isCompact(this) ? 12 : 16);
  card_->layout()->setContentsMargins(padding, padding, padding, padding);
}

void SettingsGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updatePadding();
}

SettingsRow::SettingsRow(Params params, QWidget* parent)
    : kit::TapFrame(params.onTap, parent), params_(std::move(params)) {
  setObjectName("settingsRow");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  icon_ = new QLabel(this);
  icon_->setObjectName("settingsRowIcon");
  icon_->setFixedSize(20, 20);
  setIcon(params_.icon);
  row->addWidget(icon_, 0, Qt::AlignVCenter);

  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  auto* title = new QLabel(params_.title, this);
  title->setObjectName("settingsRowTitle");
  // A long title (a school's full name) wraps rather than widening the card and the page.
  title->setWordWrap(true);
  title->setFont(styled(kit::TextStyle::bodyLarge, QFont::DemiBold));
  texts->addWidget(title);
  subtitle_ = new QLabel(params_.subtitle, this);
  subtitle_->setObjectName("settingsRowSubtitle");
  subtitle_->setWordWrap(true);
  subtitle_->setFont(styled(kit::TextStyle::bodySmall));
  settingsCardsMute(subtitle_);
  subtitle_->setVisible(!params_.subtitle.isEmpty());
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  if (params_.trailing != nullptr) {
    params_.trailing->setParent(this);
    row->addWidget(params_.trailing, 0, Qt::AlignVCenter);
    // A switch or button at the end with no text of its own is named by the row's title.
    if (auto* button = qobject_cast<QAbstractButton*>(params_.trailing);
        button != nullptr && button->text().isEmpty() && button->accessibleName().isEmpty())
      button->setAccessibleName(params_.title);
  }
  if (params_.onTap) setAccessibleName(params_.title);

  if (params_.onTap) {
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(kFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      hover_ = v.toDouble();
      update();
    });
  }
}

SettingsIconLabel::SettingsIconLabel(const QIcon& icon, int size, QWidget* parent)
    : QLabel(parent), size_(size) {
  setIcon(icon);
}

void SettingsIconLabel::setIcon(const QIcon& icon) {
  icon_ = icon;
  setPixmap(icon.pixmap(size_, size_));
}

void SettingsIconLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  settingsCardsFollowTheme(this, event, [this] { setIcon(icon_); });
}

void SettingsRow::applyTheme() {
  settingsCardsMute(subtitle_);
  setIcon(shownIcon_); // an icon of a theme role is drawn again in the new theme's shade
}

void SettingsRow::changeEvent(QEvent* event) {
  kit::TapFrame::changeEvent(event);
  settingsCardsFollowTheme(this, event, [this] { applyTheme(); });
}

void SettingsRow::setSubtitle(const QString& text) {
  subtitle_->setText(text);
  subtitle_->setVisible(!text.isEmpty());
}

void SettingsRow::setIcon(const QIcon& icon) {
  shownIcon_ = icon;
  icon_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(20, 20));
  icon_->setVisible(!icon.isNull());
}

QColor SettingsRow::hoverColor() const {
  QColor color =
      params_.iconColorRole != nullptr ? AppTheme::current().color(params_.iconColorRole) : params_.iconColor;
  const bool dark = AppTheme::current().brightness() == kit::Brightness::dark;
  color.setAlphaF(static_cast<float>((dark ? 0.10 : 0.05) * hover_));
  return color;
}

void SettingsRow::fadeTo(double target) {
  if (fade_ == nullptr) return;
  fade_->stop();
  fade_->setStartValue(hover_);
  fade_->setEndValue(target);
  fade_->start();
}

void SettingsRow::enterEvent(QEnterEvent* event) {
  kit::TapFrame::enterEvent(event);
  fadeTo(1.0);
}

void SettingsRow::leaveEvent(QEvent* event) {
  kit::TapFrame::leaveEvent(event);
  fadeTo(0.0);
}

void SettingsRow::paintEvent(QPaintEvent* event) {
  if (hover_ > 0) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hoverColor());
    painter.drawRoundedRect(rect(), 10, 10);
  }
  kit::TapFrame::paintEvent(event);
}

SettingsDivider::SettingsDivider(QWidget* parent) : QWidget(parent) {
  setObjectName("settingsDivider");
  setFixedHeight(1);
}

void SettingsDivider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor color = themeColor(&ColorScheme::outline);
  color.setAlphaF(0.6f);
  painter.fillRect(QRect(8, 0, width() - 16, 1), color);
}

SettingsHint::SettingsHint(const QIcon& icon, const QString& text, QWidget* parent) : QWidget(parent) {
  setObjectName("settingsHint");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(8);
  auto* image = new SettingsIconLabel(icon, 16, this);
  image->setObjectName("settingsHintIcon");
  row->addWidget(image, 0, Qt::AlignTop);
  text_ = new QLabel(text, this);
  text_->setObjectName("settingsHintText");
  text_->setWordWrap(true);
  text_->setFont(styled(kit::TextStyle::bodySmall));
  applyTheme();
  row->addWidget(text_, 1, Qt::AlignTop);
}

void SettingsHint::applyTheme() {
  settingsCardsMute(text_);
}

void SettingsHint::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  settingsCardsFollowTheme(this, event, [this] { applyTheme(); });
}

void SettingsHint::setText(const QString& text) {
  text_->setText(text);
}

QString SettingsHint::text() const {
  return text_->text();
}

} // namespace veskar::settings
