#pragma once

#include "sheet/services/pdf_printer.h"

class QWidget;

namespace veskar::sheet {

// The real printer: opens Qt's print dialog for each document (A4, full page) and, when
// the user prints, draws every page of the PDF rasterised at the printer's resolution (at
// most 300 dpi). A cancelled dialog prints nothing; either way the call returns once the
// dialog is closed.
class DialogPdfPrinter : public PdfPrinter {
public:
  explicit DialogPdfPrinter(QWidget* parent = nullptr) : parent_(parent) {}
  void printPdf(const QByteArray& pdf, const QString& jobName) override;

private:
  QWidget* parent_;
};

} // namespace veskar::sheet
