#include "grades/ui/designer_look.h"

#include "kit/services/app_theme.h"
#include "kit/ui/vector_icon.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace veskar::designer {

using shell::AppTheme;
using shell::ColorScheme;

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
  return QColor::fromRgba(0xFFF59E0B);
}
bool Look::dark() {
  return AppTheme::current().brightness() == shell::Brightness::dark;
}

QColor faded(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

QFont lookFont(int pixelSize, QFont::Weight weight) {
  QFont font = AppTheme::current().font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

void setTextColor(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(shell::cssColor(color)));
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
}

void ElidedLabel::elide() {
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()));
  if (shown != text()) QLabel::setText(shown);
  setToolTip(shown == full_ ? QString() : full_);
}

QString scrollAreaStyle() {
  const QString handle = shell::cssColor(faded(Look::muted(), 0.45));
  return QStringLiteral(
             "QScrollArea { background: transparent; border: none; }"
             "QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }"
             "QScrollBar:vertical { background: transparent; width: 8px; margin: 0px; }"
             "QScrollBar:horizontal { background: transparent; height: 6px; margin: 0px; }"
             "QScrollBar::handle { background: %1; border-radius: 3px; }"
             "QScrollBar::handle:vertical { min-height: 24px; }"
             "QScrollBar::handle:horizontal { min-width: 24px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
      .arg(handle);
}

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) {
  return text.toStdString();
}

namespace {

void designerLookDrawSymbol(QPainter& p, DesignerIcon icon, const QColor& color) {
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
  case DesignerIcon::badge: {
    // A name badge: a card with a clip, a head and a line of text.
    p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
    p.drawLine(QPointF(10, 6), QPointF(10, 3.5));
    p.drawLine(QPointF(14, 6), QPointF(14, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawEllipse(QPointF(9, 12), 2, 2);
    p.drawLine(QPointF(6, 17), QPointF(12, 17));
    p.drawLine(QPointF(14.5, 11), QPointF(18, 11));
    p.drawLine(QPointF(14.5, 14.5), QPointF(18, 14.5));
    break;
  }
  case DesignerIcon::edit: {
    QPainterPath pencil;
    pencil.moveTo(4, 20);
    pencil.lineTo(5, 15.5);
    pencil.lineTo(15.5, 5);
    pencil.lineTo(19, 8.5);
    pencil.lineTo(8.5, 19);
    pencil.closeSubpath();
    p.drawPath(pencil);
    p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
    break;
  }
  case DesignerIcon::backspace: {
    QPainterPath shape;
    shape.moveTo(8, 5);
    shape.lineTo(21, 5);
    shape.lineTo(21, 19);
    shape.lineTo(8, 19);
    shape.lineTo(2.5, 12);
    shape.closeSubpath();
    p.drawPath(shape);
    p.drawLine(QPointF(11, 9), QPointF(17, 15));
    p.drawLine(QPointF(17, 9), QPointF(11, 15));
    break;
  }
  case DesignerIcon::warningOutline:
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
    break;
  case DesignerIcon::image:
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2.5, 2.5);
    p.drawPolyline(QPolygonF(
        {QPointF(3.5, 17), QPointF(9, 11.5), QPointF(13, 15.5), QPointF(15.5, 13), QPointF(20.5, 18)}));
    p.drawEllipse(QPointF(15.5, 8.5), 1.6, 1.6);
    break;
  case DesignerIcon::crop:
    p.drawPolyline(QPolygonF({QPointF(6, 2.5), QPointF(6, 18), QPointF(21.5, 18)}));
    p.drawPolyline(QPolygonF({QPointF(2.5, 6), QPointF(18, 6), QPointF(18, 21.5)}));
    break;
  case DesignerIcon::remove:
    p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
    p.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6.5)}));
    p.drawLine(QPointF(10, 10.5), QPointF(10, 16.5));
    p.drawLine(QPointF(14, 10.5), QPointF(14, 16.5));
    break;
  case DesignerIcon::arrowUp:
    p.drawLine(QPointF(12, 20), QPointF(12, 4.5));
    p.drawPolyline(QPolygonF({QPointF(5.5, 11), QPointF(12, 4.5), QPointF(18.5, 11)}));
    break;
  case DesignerIcon::arrowDown:
    p.drawLine(QPointF(12, 4), QPointF(12, 19.5));
    p.drawPolyline(QPolygonF({QPointF(5.5, 13), QPointF(12, 19.5), QPointF(18.5, 13)}));
    break;
  case DesignerIcon::add:
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    break;
  case DesignerIcon::minus:
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    break;
  case DesignerIcon::folder: {
    QPainterPath shape;
    shape.moveTo(3, 6);
    shape.lineTo(9.5, 6);
    shape.lineTo(11.5, 8);
    shape.lineTo(21, 8);
    shape.lineTo(21, 19);
    shape.lineTo(3, 19);
    shape.closeSubpath();
    p.drawPath(shape);
    break;
  }
  case DesignerIcon::search:
    p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
    break;
  case DesignerIcon::close:
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
    break;
  case DesignerIcon::back:
    // Back points to the start side, the right of a right-to-left page.
    p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
    p.drawPolyline(QPolygonF({QPointF(13, 5.5), QPointF(19.5, 12), QPointF(13, 18.5)}));
    break;
  case DesignerIcon::check:
    p.drawPolyline(QPolygonF({QPointF(4.5, 12.5), QPointF(9.5, 17.5), QPointF(19.5, 6.5)}));
    break;
  case DesignerIcon::brokenImage:
    p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(3, 4), QPointF(21, 4), QPointF(21, 11)}));
    p.drawPolyline(QPolygonF({QPointF(21, 14), QPointF(21, 20), QPointF(3, 20), QPointF(3, 15)}));
    p.drawPolyline(
        QPolygonF({QPointF(3, 13.5), QPointF(8, 10), QPointF(12, 14), QPointF(16, 10.5), QPointF(21, 12.5)}));
    break;
  case DesignerIcon::info:
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 7.6), 1.3, 1.3);
    break;
  case DesignerIcon::typeLines:
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    break;
  case DesignerIcon::typeVertical:
    for (const qreal y : {6.0, 12.0, 18.0}) {
      p.drawLine(QPointF(9, y), QPointF(20, y));
      p.drawPoint(QPointF(4.5, y));
    }
    break;
  case DesignerIcon::typeHorizontal:
    for (const qreal x : {6.0, 12.0, 18.0})
      p.drawLine(QPointF(x, 5), QPointF(x, 19));
    break;
  case DesignerIcon::typeBoxes:
    p.drawRect(QRectF(4, 4, 16, 16));
    p.drawLine(QPointF(12, 4), QPointF(12, 20));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    break;
  case DesignerIcon::typePoints:
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 12), 6, 6);
    break;
  case DesignerIcon::note:
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
    p.drawLine(QPointF(8, 9), QPointF(16, 9));
    p.drawLine(QPointF(8, 13), QPointF(16, 13));
    p.drawLine(QPointF(8, 17), QPointF(13, 17));
    break;
  case DesignerIcon::chevronDown:
    p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
    break;
  case DesignerIcon::swap:
    p.drawLine(QPointF(4, 8), QPointF(18, 8));
    p.drawPolyline(QPolygonF({QPointF(14.5, 4.5), QPointF(18, 8), QPointF(14.5, 11.5)}));
    p.drawLine(QPointF(20, 16), QPointF(6, 16));
    p.drawPolyline(QPolygonF({QPointF(9.5, 12.5), QPointF(6, 16), QPointF(9.5, 19.5)}));
    break;
  case DesignerIcon::addPhoto:
    p.drawRoundedRect(QRectF(3, 6, 14, 14), 2, 2);
    p.drawPolyline(QPolygonF({QPointF(3.5, 17), QPointF(8, 12.5), QPointF(12, 16), QPointF(16.5, 12.5)}));
    p.drawLine(QPointF(19, 2.5), QPointF(19, 8.5));
    p.drawLine(QPointF(16, 5.5), QPointF(22, 5.5));
    break;
  case DesignerIcon::people:
    p.drawEllipse(QPointF(9, 8), 3, 3);
    p.drawArc(QRectF(3, 13, 12, 10), 0, 180 * 16);
    p.drawEllipse(QPointF(16.5, 9), 2.5, 2.5);
    p.drawArc(QRectF(13, 14, 9, 8), 0, 180 * 16);
    break;
  case DesignerIcon::school:
    p.drawPolygon(QPolygonF({QPointF(12, 4), QPointF(22, 9), QPointF(12, 14), QPointF(2, 9)}));
    p.drawPolyline(QPolygonF(
        {QPointF(6, 11.5), QPointF(6, 16.5), QPointF(12, 19.5), QPointF(18, 16.5), QPointF(18, 11.5)}));
    break;
  case DesignerIcon::home:
    p.drawPolyline(QPolygonF({QPointF(3, 11.5), QPointF(12, 4), QPointF(21, 11.5)}));
    p.drawPolyline(QPolygonF({QPointF(5.5, 10), QPointF(5.5, 20), QPointF(18.5, 20), QPointF(18.5, 10)}));
    p.drawRect(QRectF(10, 14, 4, 6));
    break;
  case DesignerIcon::meetingRoom:
    p.drawPolyline(QPolygonF({QPointF(4, 20), QPointF(4, 4), QPointF(14, 4), QPointF(14, 20)}));
    p.drawLine(QPointF(2, 20), QPointF(22, 20));
    p.drawLine(QPointF(14, 8), QPointF(19, 8));
    p.drawLine(QPointF(19, 8), QPointF(19, 20));
    p.setBrush(color);
    p.drawEllipse(QPointF(11, 12.5), 0.8, 0.8);
    break;
  case DesignerIcon::searchOff:
    p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
    p.drawLine(QPointF(3, 3), QPointF(21, 21));
    break;
  case DesignerIcon::pdf:
    p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(5, 3), QPointF(5, 21), QPointF(19, 21), QPointF(19, 8),
                              QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
    p.drawLine(QPointF(8.5, 13), QPointF(15.5, 13));
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    break;
  }
}

} // namespace

QIcon designerIcon(DesignerIcon icon, const QColor& color) {
  return shell::vectorIcon([icon](QPainter& p, const QColor& c) { designerLookDrawSymbol(p, icon, c); },
                           color);
}

Qt::LayoutDirection directionFor(std::string_view language) {
  return language == "ar" || language == "math" ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace veskar::designer
