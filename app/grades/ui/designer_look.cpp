#include "grades/ui/designer_look.h"

#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace veskar::grades {

using kit::AppTheme;
using kit::ColorScheme;

QColor Look::primary() {
  return AppTheme::current().color(&ColorScheme::primary);
}
QColor Look::onPrimary() {
  return AppTheme::current().color(&ColorScheme::onPrimary);
}
QColor Look::text() {
  return AppTheme::current().color(&ColorScheme::onSurface);
}
QColor Look::muted() {
  return AppTheme::current().color(&ColorScheme::onSurfaceVariant);
}
QColor Look::outline() {
  return AppTheme::current().color(&ColorScheme::outline);
}
QColor Look::surface() {
  return AppTheme::current().color(&ColorScheme::surface);
}
QColor Look::error() {
  return AppTheme::current().color(&ColorScheme::error);
}
QColor Look::amber() {
  return QColor::fromRgba(kit::StatusColors::warning(AppTheme::current().brightness()));
}
bool Look::dark() {
  return AppTheme::current().brightness() == kit::Brightness::dark;
}

void setPaletteText(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  elide();
}

void ElidedLabel::setFullText(const QString& text) {
  if (text == full_) return;
  full_ = text;
  if (logical_) setAlignment(*logical_); // the side may change with the text's direction
  updateGeometry();
  elide();
}

QSize ElidedLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(full_) + 2, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(QChar(0x2026)) * 2, metrics.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    updateGeometry();
    elide();
  }
  if (event->type() == QEvent::LayoutDirectionChange && logical_) {
    setAlignment(*logical_);
    elide();
  }
}

void ElidedLabel::elide() {
  // Qt places a text by its own direction; the label's alignment is meant in the
  // label's direction, so digits or Latin in an Arabic row start at the right too.
  // Arabic text keeps its own side in a left-to-right row (an English paper's).
  if (!(alignment() & Qt::AlignAbsolute)) {
    logical_ = alignment();
    const Qt::LayoutDirection direction = full_.isRightToLeft() ? Qt::RightToLeft : layoutDirection();
    setAlignment(QStyle::visualAlignment(direction, *logical_) | Qt::AlignAbsolute);
  }
  bool cut = false;
  int room = std::max(0, width());
  QString shown = kit::elided(full_, fontMetrics(), room, this, &cut);
  if (shown != text()) QLabel::setText(shown);
  // The cut is measured by the advance of its parts; a joined letter before the "…" may
  // draw wider than that: cut again, shorter, until the label's own measure fits.
  for (int over = QLabel::sizeHint().width() - width(); cut && over > 0 && room > 0;
       over = QLabel::sizeHint().width() - width()) {
    room = std::max(0, room - over);
    shown = kit::elided(full_, fontMetrics(), room, this, &cut);
    QLabel::setText(shown);
  }
  setToolTip(cut ? full_ : QString());
}

void followWordsDirection(QWidget* row, const QString& words) {
  if (words.isRightToLeft()) {
    row->setLayoutDirection(Qt::RightToLeft);
  } else {
    row->unsetLayoutDirection();
  }
}

Qt::LayoutDirection directionFor(std::string_view language) {
  return language == "ar" || language == "math" ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace veskar::grades
