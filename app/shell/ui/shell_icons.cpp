#include "shell/ui/shell_icons.h"
#include "kit/ui/vector_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar::shell {
namespace {

void cap(QPainter& p, bool filled) {
  QPainterPath board;
  board.moveTo(12, 4);
  board.lineTo(23, 9);
  board.lineTo(12, 14);
  board.lineTo(1, 9);
  board.closeSubpath();
  if (filled) p.setBrush(p.pen().color());
  p.drawPath(board);
  p.setBrush(Qt::NoBrush);
  QPainterPath gown;
  gown.moveTo(5.5, 11.2);
  gown.lineTo(5.5, 16);
  gown.cubicTo(8, 19.5, 16, 19.5, 18.5, 16);
  gown.lineTo(18.5, 11.2);
  if (filled) {
    gown.closeSubpath();
    p.setBrush(p.pen().color());
  }
  p.drawPath(gown);
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(21.5, 9.7), QPointF(21.5, 16));
}

void shield(QPainter& p) {
  QPainterPath path;
  path.moveTo(12, 2.5);
  path.lineTo(20, 5.5);
  path.lineTo(20, 11);
  path.cubicTo(20, 16, 16.5, 19.8, 12, 21.5);
  path.cubicTo(7.5, 19.8, 4, 16, 4, 11);
  path.lineTo(4, 5.5);
  path.closeSubpath();
  p.drawPath(path);
}

void gear(QPainter& p, bool filled) {
  QPainterPath outer;
  const QPointF c(12, 12);
  for (int i = 0; i < 8; ++i) {
    QTransform t;
    t.translate(12, 12);
    t.rotate(i * 45.0);
    QPainterPath tooth;
    tooth.addRoundedRect(QRectF(-2.2, -10, 4.4, 5), 1, 1);
    outer = outer.united(t.map(tooth));
  }
  QPainterPath ring;
  ring.addEllipse(c, 7, 7);
  outer = outer.united(ring);
  QPainterPath hole;
  hole.addEllipse(c, 3, 3);
  if (filled) {
    p.setBrush(p.pen().color());
    p.drawPath(outer.subtracted(hole));
  } else {
    p.drawPath(outer);
    p.drawPath(hole);
  }
}

void draw(QPainter& p, ShellIcon icon, const QColor& color) {
  QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
  case ShellIcon::graduationCap:
    cap(p, false);
    break;
  case ShellIcon::graduationCapFilled:
    cap(p, true);
    break;
  case ShellIcon::clipboard:
  case ShellIcon::clipboardFilled: {
    const bool filled = icon == ShellIcon::clipboardFilled;
    QPainterPath board;
    board.addRoundedRect(QRectF(4.5, 4, 15, 18), 2, 2);
    if (filled) p.setBrush(color);
    p.drawPath(board);
    p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(8.5, 2, 7, 4), 1.2, 1.2);
    p.setPen(QPen(filled ? QColor(Qt::white) : color, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (filled) p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawLine(QPointF(8, 11), QPointF(16, 11));
    p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
    p.drawLine(QPointF(8, 18), QPointF(13, 18));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    break;
  }
  case ShellIcon::people:
  case ShellIcon::peopleFilled: {
    if (icon == ShellIcon::peopleFilled) p.setBrush(color);
    p.drawEllipse(QPointF(9, 8), 3.4, 3.4);
    p.drawEllipse(QPointF(16.5, 9), 2.7, 2.7);
    QPainterPath body;
    body.moveTo(2.5, 19.5);
    body.cubicTo(2.5, 14, 15.5, 14, 15.5, 19.5);
    body.closeSubpath();
    p.drawPath(body);
    QPainterPath second;
    second.moveTo(16.5, 14.2);
    second.cubicTo(19.5, 14.2, 21.5, 16, 21.5, 19.5);
    second.lineTo(17.5, 19.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(second);
    break;
  }
  case ShellIcon::gear:
    gear(p, false);
    break;
  case ShellIcon::gearFilled:
    gear(p, true);
    break;
  case ShellIcon::privacyShield:
    shield(p);
    p.drawLine(QPointF(12, 8), QPointF(12, 12.5));
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 15.5), 0.9, 0.9);
    break;
  case ShellIcon::verifiedShield:
    shield(p);
    p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.8, 9.5)}));
    break;
  case ShellIcon::gavel: {
    QTransform t;
    t.translate(10, 9);
    t.rotate(-45);
    p.save();
    p.setTransform(t, true);
    p.drawRoundedRect(QRectF(-5.5, -3, 11, 6), 1.2, 1.2);
    p.drawLine(QPointF(0, 3), QPointF(0, 13));
    p.restore();
    p.drawLine(QPointF(4, 21), QPointF(14, 21));
    break;
  }
  case ShellIcon::update: {
    QPainterPath arc;
    arc.arcMoveTo(QRectF(4, 4, 16, 16), 60);
    arc.arcTo(QRectF(4, 4, 16, 16), 60, 300);
    p.drawPath(arc);
    p.drawPolyline(QPolygonF({QPointF(16, 2.5), QPointF(16.2, 5.3), QPointF(13.4, 5.8)}));
    p.drawLine(QPointF(12, 8), QPointF(12, 12.5));
    p.drawLine(QPointF(12, 12.5), QPointF(14.5, 14));
    break;
  }
  case ShellIcon::chevron:
    p.drawPolyline(QPolygonF({QPointF(14.5, 6), QPointF(8.5, 12), QPointF(14.5, 18)}));
    break;
  case ShellIcon::upArrow:
    p.drawLine(QPointF(12, 20), QPointF(12, 5));
    p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
    break;
  case ShellIcon::moreVertical:
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    for (double y : {5.5, 12.0, 18.5})
      p.drawEllipse(QPointF(12, y), 2, 2);
    break;
  case ShellIcon::folder: {
    QPainterPath path;
    path.moveTo(2.5, 6);
    path.lineTo(9, 6);
    path.lineTo(11, 8);
    path.lineTo(21.5, 8);
    path.lineTo(21.5, 19);
    path.lineTo(2.5, 19);
    path.closeSubpath();
    p.drawPath(path);
    break;
  }
  case ShellIcon::close:
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
    break;
  }
}

} // namespace

QIcon shellIcon(ShellIcon icon, const QColor& color) {
  return vectorIcon([icon](QPainter& p, const QColor& c) { draw(p, icon, c); }, color);
}

} // namespace veskar::shell
