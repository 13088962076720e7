#include "library/ui/library_icons.h"

#include "kit/ui/vector_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar::library {
namespace {

void folderShape(QPainter& p) {
  QPainterPath path;
  path.moveTo(2.5, 6);
  path.lineTo(9, 6);
  path.lineTo(11, 8);
  path.lineTo(21.5, 8);
  path.lineTo(21.5, 19);
  path.lineTo(2.5, 19);
  path.closeSubpath();
  p.drawPath(path);
}

void page(QPainter& p) {
  QPainterPath path;
  path.moveTo(6, 2.5);
  path.lineTo(14, 2.5);
  path.lineTo(19, 7.5);
  path.lineTo(19, 21.5);
  path.lineTo(6, 21.5);
  path.closeSubpath();
  p.drawPath(path);
  p.drawPolyline(QPolygonF({QPointF(14, 2.5), QPointF(14, 7.5), QPointF(19, 7.5)}));
}

void badge(QPainter& p, const QColor& color, const QString& text) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(QRectF(3, 12, 14, 7), 1.5, 1.5);
  QFont f = p.font();
  f.setPixelSize(6);
  f.setBold(true);
  p.setFont(f);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(Qt::black);
  p.drawText(QRectF(3, 12, 14, 7), Qt::AlignCenter, text);
  p.restore();
}

void plus(QPainter& p, QPointF c, double r) {
  p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
}

void box(QPainter& p) {
  p.drawRoundedRect(QRectF(3, 4, 18, 5), 1, 1);
  QPainterPath body;
  body.moveTo(4.5, 9);
  body.lineTo(4.5, 20);
  body.lineTo(19.5, 20);
  body.lineTo(19.5, 9);
  p.drawPath(body);
}

void draw(QPainter& p, LibraryIcon icon, const QColor& color) {
  p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (icon) {
  case LibraryIcon::folder:
    p.setBrush(QColor(color.red(), color.green(), color.blue(), color.alpha() / 5));
    folderShape(p);
    break;
  case LibraryIcon::folderOpen: {
    QPainterPath back;
    back.moveTo(2.5, 18.5);
    back.lineTo(2.5, 5.5);
    back.lineTo(9, 5.5);
    back.lineTo(11, 7.5);
    back.lineTo(19, 7.5);
    back.lineTo(19, 10);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(2.5, 18.5);
    front.lineTo(6, 10);
    front.lineTo(22, 10);
    front.lineTo(18.5, 18.5);
    front.closeSubpath();
    p.drawPath(front);
    break;
  }
  case LibraryIcon::newFolder:
    folderShape(p);
    plus(p, QPointF(12, 13.5), 3);
    break;
  case LibraryIcon::add:
    plus(p, QPointF(12, 12), 7);
    break;
  case LibraryIcon::pdf:
    page(p);
    badge(p, color, "PDF");
    break;
  case LibraryIcon::picture:
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    p.drawEllipse(QPointF(8.5, 9), 1.7, 1.7);
    p.drawPolyline(QPolygonF(
        {QPointF(3.5, 18), QPointF(9.5, 12.5), QPointF(13.5, 16), QPointF(16, 13.5), QPointF(20.5, 18)}));
    break;
  case LibraryIcon::document:
    page(p);
    p.drawLine(QPointF(9, 12), QPointF(16, 12));
    p.drawLine(QPointF(9, 15), QPointF(16, 15));
    p.drawLine(QPointF(9, 18), QPointF(13.5, 18));
    break;
  case LibraryIcon::table:
    p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
    p.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
    p.drawLine(QPointF(3, 14.8), QPointF(21, 14.8));
    p.drawLine(QPointF(9.5, 4), QPointF(9.5, 20));
    break;
  case LibraryIcon::file:
    page(p);
    break;
  case LibraryIcon::moreVertical:
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    for (double y : {5.5, 12.0, 18.5})
      p.drawEllipse(QPointF(12, y), 1.9, 1.9);
    break;
  case LibraryIcon::editNote:
    p.drawLine(QPointF(3, 6), QPointF(14, 6));
    p.drawLine(QPointF(3, 10.5), QPointF(14, 10.5));
    p.drawLine(QPointF(3, 15), QPointF(9, 15));
    [[fallthrough]];
  case LibraryIcon::edit: {
    QPainterPath pen;
    pen.moveTo(19.5, 9.5);
    pen.lineTo(22, 12);
    pen.lineTo(14, 20);
    pen.lineTo(11, 21);
    pen.lineTo(12, 18);
    pen.closeSubpath();
    if (icon == LibraryIcon::edit) {
      QTransform t;
      t.translate(-5, -5.5);
      pen = t.map(pen);
      pen.translate(0, 0);
      p.drawPath(pen);
      p.drawLine(QPointF(4, 21), QPointF(20, 21));
    } else {
      p.drawPath(pen);
    }
    break;
  }
  case LibraryIcon::moveFile:
    page(p);
    p.drawLine(QPointF(8.5, 14.5), QPointF(15.5, 14.5));
    p.drawPolyline(QPolygonF({QPointF(12.5, 11.5), QPointF(15.5, 14.5), QPointF(12.5, 17.5)}));
    break;
  case LibraryIcon::copy:
    p.drawRoundedRect(QRectF(8, 8, 12.5, 13.5), 2, 2);
    p.drawPolyline(
        QPolygonF({QPointF(16, 5), QPointF(16, 3), QPointF(3.5, 3), QPointF(3.5, 16.5), QPointF(5.5, 16.5)}));
    break;
  case LibraryIcon::archive:
    box(p);
    p.drawLine(QPointF(10, 13), QPointF(14, 13));
    break;
  case LibraryIcon::unarchive:
    box(p);
    p.drawLine(QPointF(12, 18), QPointF(12, 12));
    p.drawPolyline(QPolygonF({QPointF(9.5, 14.5), QPointF(12, 12), QPointF(14.5, 14.5)}));
    break;
  case LibraryIcon::trash:
    p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
    p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6)}));
    p.drawPolyline(QPolygonF({QPointF(5.5, 6), QPointF(6.5, 21), QPointF(17.5, 21), QPointF(18.5, 6)}));
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
    break;
  case LibraryIcon::book:
    p.drawPolyline(QPolygonF({QPointF(12, 6), QPointF(12, 20.5)}));
    p.drawPolyline(QPolygonF({QPointF(12, 6), QPointF(7, 4), QPointF(2.5, 4.5), QPointF(2.5, 19),
                              QPointF(7, 18.5), QPointF(12, 20.5)}));
    p.drawPolyline(QPolygonF({QPointF(12, 6), QPointF(17, 4), QPointF(21.5, 4.5), QPointF(21.5, 19),
                              QPointF(17, 18.5), QPointF(12, 20.5)}));
    break;
  case LibraryIcon::assignment:
    p.drawRoundedRect(QRectF(4.5, 4, 15, 18), 2, 2);
    p.drawRoundedRect(QRectF(8.5, 2, 7, 4), 1.2, 1.2);
    p.drawLine(QPointF(8, 11), QPointF(16, 11));
    p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
    p.drawLine(QPointF(8, 18), QPointF(13, 18));
    break;
  case LibraryIcon::search:
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    break;
  case LibraryIcon::title:
    p.drawLine(QPointF(5, 5), QPointF(19, 5));
    p.drawLine(QPointF(12, 5), QPointF(12, 20));
    break;
  case LibraryIcon::school: {
    QPainterPath roof;
    roof.moveTo(2.5, 10);
    roof.lineTo(12, 4);
    roof.lineTo(21.5, 10);
    p.drawPath(roof);
    p.drawRect(QRectF(4.5, 10, 15, 10));
    p.drawRect(QRectF(10, 14, 4, 6));
    break;
  }
  case LibraryIcon::tree:
    p.drawRoundedRect(QRectF(9, 2.5, 6, 5), 1, 1);
    p.drawRoundedRect(QRectF(2.5, 16.5, 6, 5), 1, 1);
    p.drawRoundedRect(QRectF(15.5, 16.5, 6, 5), 1, 1);
    p.drawPolyline(QPolygonF({QPointF(12, 7.5), QPointF(12, 12), QPointF(5.5, 12), QPointF(5.5, 16.5)}));
    p.drawPolyline(QPolygonF({QPointF(12, 12), QPointF(18.5, 12), QPointF(18.5, 16.5)}));
    break;
  case LibraryIcon::dropDown:
    p.setBrush(color);
    p.drawPolygon(QPolygonF({QPointF(7, 10), QPointF(17, 10), QPointF(12, 15)}));
    break;
  case LibraryIcon::checkCircle:
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawPolyline(QPolygonF({QPointF(8, 12.2), QPointF(11, 15), QPointF(16.2, 9.5)}));
    break;
  case LibraryIcon::circle:
    p.drawEllipse(QPointF(12, 12), 9, 9);
    break;
  case LibraryIcon::key:
    p.drawEllipse(QPointF(7.5, 12), 4.5, 4.5);
    p.drawPolyline(QPolygonF({QPointF(12, 12), QPointF(21.5, 12), QPointF(21.5, 15.5)}));
    p.drawLine(QPointF(17.5, 12), QPointF(17.5, 15));
    break;
  case LibraryIcon::print:
    p.drawPolyline(QPolygonF({QPointF(7, 8), QPointF(7, 3), QPointF(17, 3), QPointF(17, 8)}));
    p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
    p.drawRect(QRectF(7, 14, 10, 7));
    break;
  case LibraryIcon::flask: {
    QPainterPath path;
    path.moveTo(9, 3);
    path.lineTo(9, 9);
    path.lineTo(4, 19);
    path.quadTo(3.5, 21, 5.5, 21);
    path.lineTo(18.5, 21);
    path.quadTo(20.5, 21, 20, 19);
    path.lineTo(15, 9);
    path.lineTo(15, 3);
    p.drawPath(path);
    p.drawLine(QPointF(7.5, 3), QPointF(16.5, 3));
    p.drawLine(QPointF(6.5, 15), QPointF(17.5, 15));
    break;
  }
  case LibraryIcon::scanner:
    p.drawRoundedRect(QRectF(2.5, 11, 19, 8), 2, 2);
    p.drawLine(QPointF(3.5, 9), QPointF(20.5, 4));
    p.drawLine(QPointF(6, 15), QPointF(12, 15));
    break;
  case LibraryIcon::insights:
    p.drawPolyline(QPolygonF({QPointF(3, 17), QPointF(9, 11), QPointF(13, 14.5), QPointF(21, 6.5)}));
    p.drawPolyline(QPolygonF({QPointF(16, 6.5), QPointF(21, 6.5), QPointF(21, 11.5)}));
    break;
  case LibraryIcon::help: {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    QPainterPath q;
    q.moveTo(9.3, 9.5);
    q.cubicTo(9.3, 6.5, 14.7, 6.5, 14.7, 9.5);
    q.cubicTo(14.7, 11.5, 12, 11.5, 12, 14);
    p.drawPath(q);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 17.2), 0.6, 0.6);
    break;
  }
  case LibraryIcon::personOff: {
    p.drawEllipse(QPointF(12, 8), 3.8, 3.8);
    QPainterPath body;
    body.moveTo(4.5, 20.5);
    body.cubicTo(4.5, 14, 19.5, 14, 19.5, 20.5);
    p.drawPath(body);
    p.drawLine(QPointF(3, 3), QPointF(21, 21));
    break;
  }
  case LibraryIcon::camera:
    p.drawRoundedRect(QRectF(2.5, 7, 19, 13), 2.5, 2.5);
    p.drawPolyline(QPolygonF({QPointF(8, 7), QPointF(9.5, 4.5), QPointF(14.5, 4.5), QPointF(16, 7)}));
    p.drawEllipse(QPointF(12, 13.5), 3.8, 3.8);
    break;
  case LibraryIcon::flag:
    p.drawLine(QPointF(5, 21.5), QPointF(5, 3));
    p.drawPolygon(
        QPolygonF({QPointF(5, 4), QPointF(19, 4), QPointF(15.5, 8.5), QPointF(19, 13), QPointF(5, 13)}));
    break;
  case LibraryIcon::error:
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 16.5), 0.6, 0.6);
    break;
  case LibraryIcon::warning:
    p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
    p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 17.3), 0.6, 0.6);
    break;
  case LibraryIcon::openExternal:
    p.drawPolyline(
        QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
    p.drawLine(QPointF(11, 13), QPointF(20.5, 3.5));
    p.drawPolyline(QPolygonF({QPointF(14.5, 3.5), QPointF(20.5, 3.5), QPointF(20.5, 9.5)}));
    break;
  case LibraryIcon::chevron:
    p.drawPolyline(QPolygonF({QPointF(14.5, 6), QPointF(8.5, 12), QPointF(14.5, 18)}));
    break;
  case LibraryIcon::back:
    p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
    break;
  case LibraryIcon::close:
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
    break;
  case LibraryIcon::check:
    p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)}));
    break;
  }
}

} // namespace

QIcon libraryIcon(LibraryIcon icon, const QColor& color) {
  return shell::vectorIcon([icon](QPainter& p, const QColor& c) { draw(p, icon, c); }, color);
}

} // namespace veskar::library
