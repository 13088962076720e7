#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace veskar::sheet {

// Prints one PDF document (A4, the document's own pages whatever paper is chosen) in
// two steps: `setUp` asks how to print it (the operating system's print dialog, on the
// UI thread) and `printPages` draws the chosen pages, on any thread, so that a window
// can stay responsive while a long document prints. The real one shows the dialog;
// tests use a recording fake.
class PdfPrinter {
public:
  virtual ~PdfPrinter() = default;

  // The print dialog for `pdf`; false when the user closed it without printing.
  virtual bool setUp(const QByteArray& pdf, const QString& jobName) = 0;
  // After a setUp that answered true: the chosen pages in order, `onPage(done, total)`
  // after each. Once `cancelled()` answers true no further page is drawn and the job
  // is dropped. Errors are thrown.
  virtual void printPages(const std::function<bool()>& cancelled,
                          const std::function<void(int done, int total)>& onPage) = 0;

  // Both steps at once; returns once the dialog was closed and the pages drawn.
  void printPdf(const QByteArray& pdf, const QString& jobName) {
    if (setUp(pdf, jobName)) printPages([] { return false; }, [](int, int) {});
  }
};

} // namespace veskar::sheet
