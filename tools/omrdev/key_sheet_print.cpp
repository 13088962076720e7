#include "key_sheet_print.h"

#include "sheet/services/canvas_pdf_generator.h"
#include "sheet/sheet_header_plan.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace omrdev {

PrintedKeySheet::PrintedKeySheet(veskar::model::ExamCanvasConfig content) {
  content.studentId = std::string(veskar::sheet::kKeySheetStudentId);
  pdf_ = veskar::sheet::CanvasPdfGenerator().generatePdf(content);
  buffer_.setBuffer(&pdf_);
  buffer_.open(QIODevice::ReadOnly);
  document_.load(&buffer_);
  if (document_.status() != QPdfDocument::Status::Ready || document_.pageCount() < 1)
    throw std::runtime_error("cannot read the key sheet's PDF");
}

cv::Mat PrintedKeySheet::at(double dpi) {
  const QSizeF points = document_.pagePointSize(0);
  const QImage page = document_.render(
      0, QSize(int(std::lround(points.width() / 72 * dpi)), int(std::lround(points.height() / 72 * dpi))));
  QImage paper(page.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  {
    QPainter painter(&paper);
    painter.drawImage(0, 0, page);
  }
  const QImage grey = paper.convertToFormat(QImage::Format_Grayscale8);
  return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                 static_cast<std::size_t>(grey.bytesPerLine()))
      .clone();
}

} // namespace omrdev
