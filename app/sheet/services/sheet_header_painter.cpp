#include "sheet/services/sheet_header_painter.h"

#include "sheet/services/qr_painter.h"
#include "sheet/services/sheet_text.h"
#include "sheet/sheet_header_plan.h"

namespace veskar::sheet {
namespace {

struct PartStyle {
  SheetTextStyle style;
  Qt::Alignment align;
  TextFit fit;
  int maxLines = 1;
};

PartStyle styleOf(HeaderPart part) {
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  switch (part) {
  case HeaderPart::schoolName:
    return {{26, 800}, right, TextFit::scaleDown};
  case HeaderPart::classLine:
    return {{20, 700}, right, TextFit::scaleDown};
  case HeaderPart::courseLine:
    return {{20, 700, Qt::black, 0, 1.15}, right, TextFit::scaleDown, 2};
  case HeaderPart::committee:
    return {{24, 800}, Qt::AlignCenter, TextFit::scaleDown};
  case HeaderPart::examTitle:
    return {{28, 800}, Qt::AlignCenter, TextFit::scaleDown};
  case HeaderPart::nameLabel:
    return {{16, 800}, right, TextFit::clip};
  case HeaderPart::studentName:
    return {{18, 800}, right, TextFit::scaleDown};
  case HeaderPart::seat:
    return {{16, 700}, Qt::AlignLeft | Qt::AlignVCenter, TextFit::scaleDown};
  case HeaderPart::studentNumberLabel:
    return {{16, 700}, Qt::AlignCenter, TextFit::clip};
  }
  return {};
}

void paintFrame(QPainter& painter, double left, double right) {
  painter.fillRect(QRectF(left, 12, right - left, 186), Qt::white);
  painter.save();
  painter.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(left, 12, right - left, 186).adjusted(1.25, 1.25, -1.25, -1.25));
  painter.restore();
}

void paintDottedLine(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
  const double y = box.bottom() - 4;
  for (double x = box.left(); x < box.right(); x += 7)
    painter.drawLine(QPointF(x, y), QPointF(std::min(x + 3, box.right()), y));
  painter.restore();
}

} // namespace

void paintSheetHeader(QPainter& painter, const model::ExamCanvasConfig& content, OmrHeaderLayer layer,
                      const KeyPayloadFn& keyPayload) {
  const SheetHeaderPlan plan = SheetHeaderPlan::forContent(content, layer);
  if (layer != OmrHeaderLayer::studentOverlay) {
    paintFrame(painter, 82, 288);
    paintFrame(painter, 296, 920);
    paintFrame(painter, 928, 1158);
  }
  // A line of the program's words is set in the page's direction ("المادة / Mathematics" on
  // an English sheet); a user's text alone in its box in its own, as typed.
  const Qt::LayoutDirection page = content.paperSettings.isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
  for (const HeaderText& text : plan.texts) {
    const PartStyle s = styleOf(text.part);
    const QString shown = QString::fromStdString(text.text);
    if (text.alone)
      drawUserSheetText(painter, toRect(text.box), shown, s.style, s.align, s.fit, s.maxLines);
    else
      drawSheetText(painter, toRect(text.box), shown, s.style, s.align, page, s.fit, s.maxLines);
  }
  if (plan.nameLine) paintDottedLine(painter, toRect(*plan.nameLine));
  if (plan.qr) {
    const QRectF square = toRect(plan.qr->square);
    painter.fillRect(square, Qt::white);
    const std::string code =
        plan.qr->keySheet ? (keyPayload ? keyPayload(content) : std::string()) : plan.qr->content;
    paintQrCode(painter, square.adjusted(8, 8, -8, -8), code,
                plan.qr->keySheet ? QrErrorCorrection::low : QrErrorCorrection::medium);
    if (!plan.qr->numberBelow.empty())
      drawUserSheetText(painter, toRect(plan.qr->numberBox), QString::fromStdString(plan.qr->numberBelow),
                        {14, 800, Qt::black, 1.5}, Qt::AlignCenter, TextFit::scaleDown);
  }
}

} // namespace veskar::sheet
