#include "sheet/ui/dialog_pdf_printer.h"

#include "sheet/services/sheet_render_error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>

namespace veskar::sheet {

void DialogPdfPrinter::printPdf(const QByteArray& pdf, const QString& jobName) {
  QTemporaryFile file;
  if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
    throw SheetRenderError("Cannot prepare the document for printing");
  QPdfDocument document;
  if (document.load(file.fileName()) != QPdfDocument::Error::None)
    throw SheetRenderError("The document to print is not a readable PDF");

  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(jobName);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setFullPage(true);
  printer.setFromTo(1, document.pageCount());

  QPrintDialog dialog(&printer, parent_);
  dialog.setWindowTitle(jobName);
  if (dialog.exec() != QDialog::Accepted) return;

  const int dpi = std::min(printer.resolution(), 300);
  int first = 0, last = document.pageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange) {
    first = std::max(0, printer.fromPage() - 1);
    last = std::min(last, printer.toPage() - 1);
  }
  QPainter painter;
  if (!painter.begin(&printer)) throw SheetRenderError("The printer could not be started");
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  for (int page = first; page <= last; ++page) {
    if (page > first) printer.newPage();
    const QSizeF points = document.pagePointSize(page);
    const QImage image = document.render(page, (points * dpi / 72.0).toSize());
    painter.drawImage(QRectF(0, 0, paper.width(), paper.height()), image);
  }
  painter.end();
}

} // namespace veskar::sheet
