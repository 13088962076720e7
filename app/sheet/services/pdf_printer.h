#pragma once

#include <QByteArray>
#include <QString>

namespace veskar::sheet {

// Hands one PDF document to the operating system's print dialog (A4, the document's own
// pages whatever paper is chosen) and returns once the dialog has been closed, whatever
// the user chose there. The real one shows the dialog; tests use a recording fake.
class PdfPrinter {
public:
  virtual ~PdfPrinter() = default;
  virtual void printPdf(const QByteArray& pdf, const QString& jobName) = 0;
};

} // namespace veskar::sheet
