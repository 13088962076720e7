#pragma once

#include "sheet/sheet_header_plan.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace veskar::sheet {

// How one text of the sheet is set. Sizes are sheet pixels.
struct SheetTextStyle {
  int size = 14;
  int weight = 400; // 100..900
  QColor color = Qt::black;
  double letterSpacing = 0;
  double lineHeight = 0; // multiple of the size; 0 = the sheet's nominal 1.3
};

enum class TextFit {
  clip,      // laid out at its natural size from the box's aligned edge and never cut: a line
             // wider (or lines taller) than the box run past it; only lines beyond maxLines are left out
  ellipsis,  // the last line is cut with an ellipsis
  scaleDown, // laid out at natural size and, only when larger than the box, scaled to fit
};

// The sheet's font: "Tajawal" where installed, else Noto Sans Arabic, then the system's
// fallback. Positions never depend on the glyphs.
QFont sheetFont(const SheetTextStyle& style);

QRectF toRect(const SheetBox& box);

// Height of one line of text of the given style (nominal, independent of the font).
double sheetLineHeight(const SheetTextStyle& style);

// Draws the program's text in a box (a label, a number, a line that sets a user's text
// among the program's words). `align` is absolute (Qt::AlignLeft means the left edge on
// every direction); `direction` orders the text (right-to-left for Arabic; the page's), and
// a text whose letters are all of the other direction reads in its own.
void drawSheetText(QPainter& painter, const QRectF& box, const QString& text, const SheetTextStyle& style,
                   Qt::Alignment align, Qt::LayoutDirection direction, TextFit fit, int maxLines = 1);

// Draws a user's text that stands alone in its box (the exam's title, the school's or the
// student's name, a section title, a question's text) as it was typed: laid out
// in the direction of its first letter (left to right without one), whatever the page's,
// so that it reads exactly as it reads alone. The box keeps its alignment (`align`).
void drawUserSheetText(QPainter& painter, const QRectF& box, const QString& text, const SheetTextStyle& style,
                       Qt::Alignment align, TextFit fit, int maxLines = 1);

// The direction a user's text alone is laid out in: that of its first letter, left to
// right without one.
Qt::LayoutDirection userTextDirection(const QString& text);

} // namespace veskar::sheet

namespace veskar::sheet {

// A section title turned a quarter turn counter-clockwise (reading from bottom to top),
// centred in `box`, cut with an ellipsis when longer than the box is high; the user's text,
// laid out in its own direction.
void paintTitleStrip(QPainter& painter, const QRectF& box, const QString& title);

// A rounded outline whose stroke lies inside `box`, optionally on a filled ground.
void paintOutline(QPainter& painter, const QRectF& box, double width, const QColor& color, double radius,
                  const QBrush& fill = Qt::NoBrush);

} // namespace veskar::sheet
