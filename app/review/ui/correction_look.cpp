/*
 * Supplies the correction views with theme colours, and with a label and a panel that follow a
 * theme switch. Tone looks up the installed theme at every call and keeps nothing, so widgets
 * store a function that yields a colour rather than the colour itself. ToneText runs its function
 * again on palette changes, while RoundedPanel runs its functions at each paint.
 */
#include "review/ui/correction_look.h"

#include "kit/services/app_theme.h"

#include <QEvent>
#include <QPainter>

namespace veskar::review {

using kit::AppTheme;
using kit::ColorScheme;

QColor Tone::text() {
  return AppTheme::current().color(&ColorScheme::onSurface);
}
QColor Tone::muted() {
  return AppTheme::current().color(&ColorScheme::onSurfaceVariant);
}
QColor Tone::secondary() {
  return qc(palette().textSecondary);
}
QColor Tone::surface() {
  return AppTheme::current().color(&ColorScheme::surface);
}
QColor Tone::surfaceHighest() {
  return AppTheme::current().color(&ColorScheme::surfaceContainerHighest);
}
QColor Tone::primary() {
  return AppTheme::current().color(&ColorScheme::primary);
}
QColor Tone::error() {
  return AppTheme::current().color(&ColorScheme::error);
}
QColor Tone::border() {
  return qc(palette().border);
}
QColor Tone::of(Argb signal) {
  return qc(colors::readable(signal, AppTheme::current().brightness()));
}
QColor Tone::words(Argb signal, const QColor& ground) {
  return qc(kit::readableOn(of(signal).rgba(), ground.rgba()));
}
QColor Tone::mark(Argb signal, const QColor& ground) {
  // Forces full alpha, so 0x0000FF00 becomes 0xFF00FF00 and the contrast is measured on an opaque
  // colour.
  const Argb opaque = 0xFF000000u | signal;
  if (kit::contrastRatio(opaque, ground.rgba()) >= 3.0) return qc(opaque);
  const Argb shade = colors::readable(opaque, AppTheme::current().brightness());
  // A shade that differs from the signal is used as it is. If readable() hands the same colour
  // back, readableOn() works one out from the ground at 3:1.
  return qc(shade != opaque ? shade : kit::readableOn(opaque, ground.rgba(), 3.0));
}
bool Tone::dark() {
  return AppTheme::current().brightness() == Brightness::dark;
}
const CorrectionPalette& Tone::palette() {
  return CorrectionPalette::of(AppTheme::current().brightness());
}

ToneText::ToneText(const QString& text, ToneFn tone, int pixelSize, QFont::Weight weight, int maxLines,
                   QWidget* parent)
    : kit::LineClampLabel(text, maxLines, parent), tone_(std::move(tone)) {
  setFont(panelFont(pixelSize, weight));
  applyTone();
}

void ToneText::setTone(ToneFn tone) {
  tone_ = std::move(tone);
  applyTone();
  update();
}

bool ToneText::event(QEvent* event) {
  const bool handled = kit::LineClampLabel::event(event);
  // The base class handles the event first, then the tone is asked again for the new theme.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
    applyTone();
  return handled;
}

void ToneText::applyTone() {
  // An empty tone leaves the palette alone until setTone() supplies one.
  if (!tone_) return;
  const QColor wanted = tone_();
  // setPalette() itself sends a PaletteChange, which leads back here through event(). The second
  // pass finds the colour already in place and stops.
  if (palette().color(QPalette::WindowText) == wanted) return;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, wanted);
  setPalette(pal);
}

RoundedPanel::RoundedPanel(ToneFn fill, ToneFn border, qreal radius, QWidget* parent)
    : QFrame(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {}

void RoundedPanel::setFill(ToneFn fill) {
  fill_ = std::move(fill);
  update();
}

void RoundedPanel::setBorder(ToneFn border) {
  border_ = std::move(border);
  update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the half-pixel inset keeps the outline inside the
  // widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setBrush(fill_ ? fill_() : QColor(Qt::transparent));
  if (border_) {
    p.setPen(QPen(border_(), 1.0));
  } else {
    p.setPen(Qt::NoPen);
  }
  p.drawRoundedRect(box, radius_, radius_);
}

} // namespace veskar::review
