#include "kit/ui/app_icons.h"
#include "kit/ui/vector_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar::shell {
namespace {

// Draws into a 24 x 24 design box.
void drawSymbol(QPainter& p, AppIcon icon, const QColor& color) {
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
  case AppIcon::error:
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
    break;
  case AppIcon::warning: {
    QPainterPath tri;
    tri.moveTo(12, 3.5);
    tri.lineTo(21.5, 20);
    tri.lineTo(2.5, 20);
    tri.closeSubpath();
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawPath(tri);
    // The mark is cut out of the filled triangle.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 9), QPointF(12, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(12, 16.7), 1.2, 1.2);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    break;
  }
  case AppIcon::checkCircle:
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawPolyline(QPolygonF({QPointF(8, 12.3), QPointF(10.8, 15), QPointF(16, 9.5)}));
    break;
  case AppIcon::info:
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12, 7.6), 1.3, 1.3);
    break;
  case AppIcon::undo: {
    QPainterPath arc;
    arc.moveTo(5, 10);
    arc.lineTo(15, 10);
    arc.cubicTo(22, 10, 22, 19, 15, 19);
    arc.lineTo(9, 19);
    p.drawPath(arc);
    p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(5, 10), QPointF(9, 14)}));
    break;
  }
  case AppIcon::close:
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
    break;
  case AppIcon::add:
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    break;
  case AppIcon::inbox:
    p.drawRoundedRect(QRectF(3.5, 4, 17, 16), 2, 2);
    p.drawPolyline(QPolygonF({QPointF(3.5, 13.5), QPointF(8.5, 13.5), QPointF(10, 16), QPointF(14, 16),
                              QPointF(15.5, 13.5), QPointF(20.5, 13.5)}));
    break;
  case AppIcon::folder: {
    QPainterPath path;
    path.moveTo(3, 6.5);
    path.lineTo(9.5, 6.5);
    path.lineTo(11.5, 8.5);
    path.lineTo(21, 8.5);
    path.lineTo(21, 19);
    path.lineTo(3, 19);
    path.closeSubpath();
    p.drawPath(path);
    break;
  }
  case AppIcon::tree:
    // A parent box joined to two child boxes.
    p.drawRoundedRect(QRectF(3, 3.5, 7, 5.5), 1.2, 1.2);
    p.drawRoundedRect(QRectF(14, 10, 7, 5), 1.2, 1.2);
    p.drawRoundedRect(QRectF(14, 17, 7, 5), 1.2, 1.2);
    p.drawPolyline(QPolygonF({QPointF(6.5, 9), QPointF(6.5, 19.5), QPointF(14, 19.5)}));
    p.drawLine(QPointF(6.5, 12.5), QPointF(14, 12.5));
    break;
  case AppIcon::school: {
    QPainterPath roof;
    roof.moveTo(2.5, 10);
    roof.lineTo(12, 4);
    roof.lineTo(21.5, 10);
    p.drawPath(roof);
    p.drawLine(QPointF(4.5, 10), QPointF(4.5, 20));
    p.drawLine(QPointF(19.5, 10), QPointF(19.5, 20));
    p.drawLine(QPointF(2.5, 20), QPointF(21.5, 20));
    p.drawRect(QRectF(10, 14, 4, 6));
    p.drawEllipse(QPointF(12, 10), 1.5, 1.5);
    break;
  }
  case AppIcon::refresh: {
    // A clockwise circular arrow, open at the upper end, its filled head at the end of the turn.
    QPainterPath arc;
    const QRectF circle(4.5, 4.5, 15, 15);
    arc.arcMoveTo(circle, 25);
    arc.arcTo(circle, 25, -300);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(17.4, 5.2);
    head.lineTo(12.0, 8.4);
    head.lineTo(12.9, 1.9);
    head.closeSubpath();
    p.setPen(QPen(color, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(head);
    break;
  }
  case AppIcon::home: {
    QPainterPath house;
    house.moveTo(3, 11.5);
    house.lineTo(12, 4);
    house.lineTo(21, 11.5);
    p.drawPath(house);
    p.drawPolyline(QPolygonF({QPointF(5.5, 10), QPointF(5.5, 20), QPointF(18.5, 20), QPointF(18.5, 10)}));
    p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(10, 14.5), QPointF(14, 14.5), QPointF(14, 20)}));
    break;
  }
  }
}

} // namespace

QIcon appIcon(AppIcon icon, const QColor& color) {
  return vectorIcon([icon](QPainter& p, const QColor& c) { drawSymbol(p, icon, c); }, color);
}

QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio) {
  QPixmap pm = icon.pixmap(QSize(size, size), devicePixelRatio);
  QPixmap out(pm.size());
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.drawPixmap(0, 0, pm);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  p.end();
  out.setDevicePixelRatio(pm.devicePixelRatio());
  return out;
}

} // namespace veskar::shell
