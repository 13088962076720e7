/*
 * Paints the icons of the review pages as vector shapes, so they need no image files. The one
 * entry point wraps a symbol and a colour into an icon whose painting comes back to a single
 * switch with a painter and the colour to use. All shapes share one coordinate space, centred near
 * (12, 12) and staying between 1.5 and 22.5 before line width. The painter's pen and brush are the
 * only state: each case first sets both, through the outline or the solid helper, and leaves them
 * changed, so the order of calls inside a case matters.
 */
#include "review/ui/review_symbols.h"

#include "kit/ui/vector_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar::review {
namespace {

// Round caps do more than soften the ends: drawPoint with this pen gives a round dot as wide as
// the pen, and separate lines that share an end point meet without a notch.
QPen reviewSymbolsLine(const QColor& c, double width = 2.0) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Outline mode. Clearing the brush matters as much as setting the pen, because drawPath and
// drawEllipse would otherwise fill the shape with whatever brush was left on the painter.
void stroke(QPainter& p, const QColor& c, double width = 2.0) {
  p.setPen(reviewSymbolsLine(c, width));
  p.setBrush(Qt::NoBrush);
}

// Solid mode. It removes the pen, so a drawLine or drawPoint after it paints nothing until
// stroke() or setPen() is called again.
void reviewSymbolsFill(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
}

// Leaves the outline pen set, which the zoom cases rely on for the plus or minus they draw inside
// the lens. The handle starts at 14.5 because the circle's edge on the diagonal lies at about 10 +
// 6 * 0.707 = 14.24.
void magnifier(QPainter& p, const QColor& c) {
  stroke(p, c);
  p.drawEllipse(QPointF(10, 10), 6, 6);
  p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

// Draws an open angle from a through tip to b with the current pen. The brush must be empty, or
// the path would be filled as a triangle.
void arrowHead(QPainter& p, QPointF tip, QPointF a, QPointF b) {
  QPainterPath path;
  path.moveTo(a);
  path.lineTo(tip);
  path.lineTo(b);
  p.drawPath(path);
}

// A symbol with no case here leaves the painter untouched and gives an empty picture. Symbols that
// share a case differ by a later test on the symbol.
void reviewSymbolsDraw(Symbol symbol, QPainter& p, const QColor& c) {
  switch (symbol) {
  case Symbol::zoomIn:
    magnifier(p, c);
    p.drawLine(QPointF(7, 10), QPointF(13, 10));
    p.drawLine(QPointF(10, 7), QPointF(10, 13));
    break;
  case Symbol::zoomOut:
    magnifier(p, c);
    p.drawLine(QPointF(7, 10), QPointF(13, 10));
    break;
  case Symbol::fitScreen:
    stroke(p, c);
    arrowHead(p, QPointF(4, 4), QPointF(4, 9), QPointF(9, 4));
    arrowHead(p, QPointF(20, 4), QPointF(15, 4), QPointF(20, 9));
    arrowHead(p, QPointF(4, 20), QPointF(4, 15), QPointF(9, 20));
    arrowHead(p, QPointF(20, 20), QPointF(15, 20), QPointF(20, 15));
    break;
  case Symbol::brokenImage: {
    stroke(p, c);
    QPainterPath path;
    path.moveTo(4, 13);
    path.lineTo(4, 4);
    path.lineTo(20, 4);
    path.lineTo(20, 11);
    path.lineTo(16, 14);
    path.lineTo(12, 11);
    path.lineTo(8, 14);
    path.closeSubpath();
    p.drawPath(path);
    QPainterPath lower;
    // The upper edge of this piece follows the lower edge of the first one 5 units further down,
    // for example (12, 11) against (12, 16), so the gap reads as a tear.
    lower.moveTo(4, 17);
    lower.lineTo(8, 19);
    lower.lineTo(12, 16);
    lower.lineTo(16, 19);
    lower.lineTo(20, 16);
    lower.lineTo(20, 20);
    lower.lineTo(4, 20);
    lower.closeSubpath();
    p.drawPath(lower);
    break;
  }
  case Symbol::key:
    stroke(p, c);
    p.drawEllipse(QPointF(7.5, 12), 4, 4);
    p.drawLine(QPointF(11.5, 12), QPointF(21, 12));
    p.drawLine(QPointF(18, 12), QPointF(18, 16));
    p.drawLine(QPointF(21, 12), QPointF(21, 15));
    break;
  case Symbol::flag:
  case Symbol::flagOff: {
    stroke(p, c);
    p.drawLine(QPointF(5, 3), QPointF(5, 21));
    QPainterPath path;
    path.moveTo(5, 4);
    path.lineTo(18, 4);
    path.lineTo(15, 8.5);
    path.lineTo(18, 13);
    path.lineTo(5, 13);
    // The brush is set after stroke(), which cleared it, so the other symbol keeps an outlined
    // cloth. The path is left open on the pole side; filling closes it there, along the pole
    // already drawn.
    if (symbol == Symbol::flag) {
      p.setBrush(c);
    }
    p.drawPath(path);
    break;
  }
  case Symbol::share:
    reviewSymbolsFill(p, c);
    p.drawEllipse(QPointF(18, 5), 3, 3);
    p.drawEllipse(QPointF(6, 12), 3, 3);
    p.drawEllipse(QPointF(18, 19), 3, 3);
    // Back to outline mode for the links, since the fill used for the discs has no pen.
    stroke(p, c);
    p.drawLine(QPointF(6, 12), QPointF(18, 5));
    p.drawLine(QPointF(6, 12), QPointF(18, 19));
    break;
  case Symbol::folderOpen: {
    stroke(p, c);
    QPainterPath path;
    path.moveTo(3, 19);
    path.lineTo(3, 5);
    path.lineTo(9, 5);
    path.lineTo(11, 7);
    path.lineTo(19, 7);
    path.lineTo(19, 10);
    p.drawPath(path);
    QPainterPath front;
    front.moveTo(3, 19);
    front.lineTo(6, 10);
    front.lineTo(22, 10);
    front.lineTo(19, 19);
    front.closeSubpath();
    p.drawPath(front);
    break;
  }
  case Symbol::refresh:
  case Symbol::restart:
    stroke(p, c);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 60 to 360 degrees and leaves the upper right open; its start is (12 + 8 * cos
    // 60, 12 - 8 * sin 60), about (16, 5.1), where the arrow tip sits.
    p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 300 * 16);
    arrowHead(p, QPointF(16, 5.1), QPointF(12, 3), QPointF(16.5, 9.5));
    // The dot comes last because the fill mode drops the pen that the arc and arrow need.
    if (symbol == Symbol::restart) {
      reviewSymbolsFill(p, c);
      p.drawEllipse(QPointF(12, 12), 2, 2);
    }
    break;
  case Symbol::rotate:
    stroke(p, c);
    // The negative span runs clockwise from the top (12, 5) to nine o'clock, leaving the upper
    // left quarter open. The arrow tip sits on the arc's start, so moving one means moving the
    // other.
    p.drawArc(QRectF(5, 5, 14, 14), 90 * 16, -270 * 16);
    arrowHead(p, QPointF(12, 5), QPointF(9, 2), QPointF(9, 8));
    break;
  case Symbol::note:
  case Symbol::noteFilled: {
    stroke(p, c);
    QPainterPath path;
    path.moveTo(5, 3);
    path.lineTo(14, 3);
    path.lineTo(19, 8);
    path.lineTo(19, 21);
    path.lineTo(5, 21);
    path.closeSubpath();
    if (symbol == Symbol::noteFilled) p.setBrush(c);
    p.drawPath(path);
    // Text lines in the icon's colour would vanish on the filled sheet, so there they are a nearly
    // opaque white.
    const QColor inner = symbol == Symbol::noteFilled ? QColor(255, 255, 255, 220) : c;
    p.setPen(reviewSymbolsLine(inner, 1.6));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(8, 16), QPointF(14, 16));
    break;
  }
  case Symbol::deleteBin:
    stroke(p, c);
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9, 6), QPointF(10, 3));
    p.drawLine(QPointF(10, 3), QPointF(14, 3));
    p.drawLine(QPointF(14, 3), QPointF(15, 6));
    p.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
    p.drawLine(QPointF(10, 10), QPointF(10, 17));
    p.drawLine(QPointF(14, 10), QPointF(14, 17));
    break;
  case Symbol::touch: {
    stroke(p, c);
    QPainterPath path;
    path.moveTo(9, 13);
    path.lineTo(9, 5);
    // The arc is the rounded fingertip: it starts at the left (9, 4.5), joined by a short line
    // from (9, 5), and goes clockwise over the top to (12, 4.5).
    path.arcTo(QRectF(9, 3, 3, 3), 180, -180);
    path.lineTo(12, 11);
    path.lineTo(18, 12.5);
    path.lineTo(17, 20);
    path.lineTo(11, 21);
    path.lineTo(6, 15);
    path.lineTo(9, 14);
    p.drawPath(path);
    break;
  }
  case Symbol::editOff:
    stroke(p, c);
    p.drawLine(QPointF(4, 20), QPointF(8, 19));
    p.drawLine(QPointF(8, 19), QPointF(19, 8));
    p.drawLine(QPointF(19, 8), QPointF(16, 5));
    p.drawLine(QPointF(16, 5), QPointF(5, 16));
    p.drawLine(QPointF(5, 16), QPointF(4, 20));
    p.drawLine(QPointF(3, 3), QPointF(21, 21));
    break;
  case Symbol::forward:
    stroke(p, c);
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    arrowHead(p, QPointF(20, 12), QPointF(14, 6), QPointF(14, 18));
    break;
  case Symbol::back:
    stroke(p, c);
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    arrowHead(p, QPointF(4, 12), QPointF(10, 6), QPointF(10, 18));
    break;
  case Symbol::taskDone:
    stroke(p, c);
    p.drawRoundedRect(QRectF(4, 4, 16, 17), 2, 2);
    p.drawLine(QPointF(8, 13), QPointF(11, 16));
    p.drawLine(QPointF(11, 16), QPointF(16, 9));
    p.drawLine(QPointF(9, 2.5), QPointF(15, 2.5));
    break;
  case Symbol::insights:
    stroke(p, c);
    p.drawLine(QPointF(4, 20), QPointF(20, 20));
    // The bars end at y = 19, the upper edge of the 2 unit wide baseline at y = 20, so they stand
    // on it without a gap.
    reviewSymbolsFill(p, c);
    p.drawRect(QRectF(5, 12, 3, 7));
    p.drawRect(QRectF(10.5, 6, 3, 13));
    p.drawRect(QRectF(16, 9, 3, 10));
    break;
  case Symbol::search:
    magnifier(p, c);
    break;
  case Symbol::close:
    stroke(p, c);
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
    break;
  case Symbol::filter: {
    stroke(p, c);
    QPainterPath path;
    path.moveTo(4, 5);
    path.lineTo(20, 5);
    path.lineTo(14, 12);
    path.lineTo(14, 19);
    path.lineTo(10, 21);
    path.lineTo(10, 12);
    path.closeSubpath();
    p.drawPath(path);
    break;
  }
  case Symbol::person:
    stroke(p, c);
    p.drawEllipse(QPointF(12, 8), 4, 4);
    // Only the upper half of the ellipse is drawn, from y = 20 up to 14, so the rectangle may
    // reach down to 26 without the shoulders leaving the icon.
    p.drawArc(QRectF(5, 14, 14, 12), 0, 180 * 16);
    break;
  case Symbol::link:
    stroke(p, c);
    // The radius of 3.5 is half the height, which makes the ends full half circles. The two links
    // overlap by one unit, from 11.5 to 12.5.
    p.drawRoundedRect(QRectF(2.5, 8.5, 10, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(11.5, 8.5, 10, 7), 3.5, 3.5);
    break;
  case Symbol::check:
    stroke(p, c, 2.4);
    p.drawLine(QPointF(5, 12.5), QPointF(10, 17.5));
    p.drawLine(QPointF(10, 17.5), QPointF(19, 7));
    break;
  case Symbol::checkCircle:
    reviewSymbolsFill(p, c);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    // The tick is white whatever colour is asked for, as it must stand out from the disc; a white
    // icon colour would hide it.
    p.setPen(reviewSymbolsLine(Qt::white, 2.2));
    p.drawLine(QPointF(7, 12.5), QPointF(10.5, 16));
    p.drawLine(QPointF(10.5, 16), QPointF(17, 8.5));
    break;
  case Symbol::circle:
    stroke(p, c);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    break;
  case Symbol::scanner:
    stroke(p, c);
    p.drawLine(QPointF(3, 8), QPointF(3, 4));
    p.drawLine(QPointF(3, 4), QPointF(7, 4));
    p.drawLine(QPointF(17, 4), QPointF(21, 4));
    p.drawLine(QPointF(21, 4), QPointF(21, 8));
    p.drawLine(QPointF(3, 16), QPointF(3, 20));
    p.drawLine(QPointF(3, 20), QPointF(7, 20));
    p.drawLine(QPointF(17, 20), QPointF(21, 20));
    p.drawLine(QPointF(21, 20), QPointF(21, 16));
    p.drawLine(QPointF(6, 12), QPointF(18, 12));
    break;
  case Symbol::errorFilled:
    reviewSymbolsFill(p, c);
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(reviewSymbolsLine(Qt::white, 2.4));
    p.drawLine(QPointF(12, 7), QPointF(12, 13));
    // With the round cap this point shows as a dot 2.4 units across.
    p.drawPoint(QPointF(12, 17));
    break;
  case Symbol::warning: {
    reviewSymbolsFill(p, c);
    QPainterPath path;
    path.moveTo(12, 2.5);
    path.lineTo(22.5, 21);
    path.lineTo(1.5, 21);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(reviewSymbolsLine(Qt::white, 2.2));
    p.drawLine(QPointF(12, 9), QPointF(12, 14.5));
    p.drawPoint(QPointF(12, 18));
    break;
  }
  case Symbol::info:
    stroke(p, c);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawLine(QPointF(12, 11), QPointF(12, 17));
    p.drawPoint(QPointF(12, 7.5));
    break;
  case Symbol::chevronLeft:
    stroke(p, c);
    arrowHead(p, QPointF(8.5, 12), QPointF(15, 5.5), QPointF(15, 18.5));
    break;
  case Symbol::chevronRight:
    stroke(p, c);
    arrowHead(p, QPointF(15.5, 12), QPointF(9, 5.5), QPointF(9, 18.5));
    break;
  case Symbol::list:
    stroke(p, c);
    for (const double y : {6.0, 12.0, 18.0}) {
      // The bullet is a point as well, so its size follows the pen width.
      p.drawPoint(QPointF(5, y));
      p.drawLine(QPointF(9, y), QPointF(20, y));
    }
    break;
  case Symbol::more:
    reviewSymbolsFill(p, c);
    for (const double x : {5.0, 12.0, 19.0})
      p.drawEllipse(QPointF(x, 12), 2, 2);
    break;
  case Symbol::document: {
    stroke(p, c);
    QPainterPath path;
    path.moveTo(6, 3);
    path.lineTo(14, 3);
    path.lineTo(19, 8);
    path.lineTo(19, 21);
    path.lineTo(6, 21);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(14, 3), QPointF(14, 8));
    p.drawLine(QPointF(14, 8), QPointF(19, 8));
    break;
  }
  }
}

} // namespace

QIcon symbolIcon(Symbol symbol, const QColor& color) {
  // The symbol is captured by value, so the function stays valid if it is called after this one
  // returns. The colour is not captured: the drawing uses the one handed to it at each call.
  return shell::vectorIcon([symbol](QPainter& p, const QColor& c) { reviewSymbolsDraw(symbol, p, c); },
                           color);
}

} // namespace veskar::review
