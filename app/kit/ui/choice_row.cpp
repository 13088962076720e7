#include "kit/ui/choice_row.h"

#include "kit/services/app_theme.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar::kit {
namespace {

QColor choiceThemeColor(Argb ColorScheme::*role) {
  return AppTheme::current().color(role);
}

} // namespace

ChoiceRow::ChoiceRow(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent,
                     Tone subtitleTone)
    : QAbstractButton(parent), subtitleTone_(std::move(subtitleTone)) {
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(10, 8, 10, 8);
  line->setSpacing(12);
  if (!icon.isNull()) {
    auto* glyph = new QLabel(this);
    glyph->setObjectName("choiceIcon");
    glyph->setPixmap(icon.pixmap(QSize(24, 24), devicePixelRatioF()));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(glyph, 0, Qt::AlignTop);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  titleLine_ = new QHBoxLayout;
  titleLine_->setSpacing(8);
  title_ = new LineClampLabel(title, 2, this);
  title_->setObjectName("choiceTitle");
  title_->setFont(themeFont(14, QFont::DemiBold));
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleLine_->addWidget(title_);
  titleLine_->addStretch(1);
  texts->addLayout(titleLine_);
  if (!subtitle.isEmpty()) {
    subtitle_ = new LineClampLabel(subtitle, 2, this);
    subtitle_->setObjectName("choiceSubtitle");
    subtitle_->setFont(themeFont(12));
    subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(subtitle_);
  }
  line->addLayout(texts, 1);
  applyTones();
}

QSize ChoiceRow::sizeHint() const {
  return layout()->sizeHint();
}

QSize ChoiceRow::minimumSizeHint() const {
  return layout()->minimumSize();
}

int ChoiceRow::heightForWidth(int width) const {
  return layout()->totalHeightForWidth(width);
}

void ChoiceRow::applyTones() {
  // Labels inside the row keep their own colours, not the button's text colour.
  setLabelColor(title_, choiceThemeColor(&ColorScheme::onSurface));
  if (subtitle_)
    setLabelColor(subtitle_,
                  subtitleTone_ ? subtitleTone_() : choiceThemeColor(&ColorScheme::onSurfaceVariant));
}

void ChoiceRow::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
    applyTones();
}

void ChoiceRow::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  update();
}

void ChoiceRow::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

void ChoiceRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor primary = choiceThemeColor(&ColorScheme::primary);
  const double tint = isDown() ? 0.14 : underMouse() ? 0.08 : 0.0;
  if (tint > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(faded(primary, tint));
    p.drawRoundedRect(box, 10, 10);
  }
  if (hasFocus()) {
    p.setPen(QPen(faded(primary, 0.6), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 10, 10);
  }
}

} // namespace veskar::kit
