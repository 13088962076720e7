#include "kit/ui/icon_caption_button.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace veskar::kit {

IconCaptionButton::IconCaptionButton(IconName icon, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), iconColor_(palette().color(QPalette::ButtonText)),
      captionColor_(iconColor_) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setCaption(caption);
}

void IconCaptionButton::setCaption(const QString& caption) {
  setText(caption);
  setAccessibleName(caption);
  updateGeometry();
  update();
  showWholeCaptionWhenCut();
}

void IconCaptionButton::setIconName(IconName icon) {
  icon_ = icon;
  update();
}

void IconCaptionButton::setIconPixelSize(int size) {
  iconSize_ = size;
  updateGeometry();
  update();
}

void IconCaptionButton::setGap(int gap) {
  gap_ = gap;
  updateGeometry();
  update();
}

void IconCaptionButton::setPadding(const QMargins& padding) {
  padding_ = padding;
  updateGeometry();
  update();
  showWholeCaptionWhenCut();
}

void IconCaptionButton::setColors(const QColor& icon, const QColor& caption) {
  if (icon == iconColor_ && caption == captionColor_) return;
  iconColor_ = icon;
  captionColor_ = caption;
  update();
}

int IconCaptionButton::captionWidth() const {
  return std::max(0, width() - padding_.left() - padding_.right());
}

QString IconCaptionButton::shownCaption() const {
  return elided(text(), fontMetrics(), captionWidth(), this);
}

bool IconCaptionButton::isCaptionElided() const {
  bool cut = false;
  elided(text(), fontMetrics(), captionWidth(), this, &cut);
  return cut;
}

// A cut caption shows whole as the tooltip; a tooltip set by the owner is kept.
void IconCaptionButton::showWholeCaptionWhenCut() {
  const bool cut = isCaptionElided();
  if (cut && (toolTip().isEmpty() || ownToolTip_)) {
    setToolTip(text());
    ownToolTip_ = true;
  } else if (!cut && ownToolTip_) {
    setToolTip(QString());
    ownToolTip_ = false;
  }
}

QSize IconCaptionButton::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  const int w = std::max(iconSize_, fm.horizontalAdvance(text())) + padding_.left() + padding_.right();
  const int h = iconSize_ + gap_ + fm.height() + padding_.top() + padding_.bottom();
  return {w, h};
}

QSize IconCaptionButton::minimumSizeHint() const {
  return {iconSize_ + padding_.left() + padding_.right(), sizeHint().height()};
}

void IconCaptionButton::paintBackground(QPainter&) {}

void IconCaptionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBackground(p);
  const QFontMetrics fm = fontMetrics();
  const int block = iconSize_ + gap_ + fm.height();
  const QRect inner = rect().marginsRemoved(padding_);
  const int top = inner.top() + std::max(0, (inner.height() - block) / 2);
  const QRect iconBox(inner.left() + (inner.width() - iconSize_) / 2, top, iconSize_, iconSize_);
  kit::icon(icon_.view(), iconColor_).paint(&p, iconBox);
  p.setPen(captionColor_);
  p.setFont(font());
  const QRect captionBox(inner.left(), top + iconSize_ + gap_, inner.width(), fm.height());
  p.drawText(captionBox, Qt::AlignHCenter | Qt::AlignVCenter, shownCaption());
}

void IconCaptionButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  showWholeCaptionWhenCut();
}

void IconCaptionButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    updateGeometry();
    showWholeCaptionWhenCut();
  }
}

} // namespace veskar::kit
