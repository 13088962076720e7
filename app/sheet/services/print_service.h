#pragma once

#include "sheet/services/pdf_printer.h"

#include <functional>
#include <string>
#include <vector>

namespace veskar::sheet {

// What printFiles did with its paths.
struct PrintOutcome {
  int printed = 0; // PDF files handed to the print dialog (whatever the user then chose)
  int missing = 0; // PDF paths whose file did not exist
  int nonPdf = 0;  // paths not ending in ".pdf" (any letter case)

  bool operator==(const PrintOutcome&) const = default;
};

// Sends PDF files to the print dialog one after the other.
class PrintService {
public:
  using NonPdfAction = std::function<void(const std::vector<std::string>& paths)>;

  explicit PrintService(PdfPrinter& printer) : printer_(printer) {}

  // Every existing PDF of `paths`, in order, to the print dialog (the next dialog opens
  // only after the previous one was closed); missing PDFs are counted and skipped; then
  // `onNonPdf` with all other paths, when there are any. An error reading a file or from
  // the printer ends the operation with that error (earlier files were already handed
  // over).
  PrintOutcome printFiles(const std::vector<std::string>& paths, const NonPdfAction& onNonPdf);

  // One document to the print dialog under a job name.
  void printPdf(const QByteArray& pdf, const QString& jobName) { printer_.printPdf(pdf, jobName); }

  // The file name of a path: the text after the last "\" or "/".
  static std::string jobNameFor(const std::string& path);
  // The message of a file that could not be read for printing ("تعذّر فتح الملف «…» للطباعة").
  static std::string unreadableForPrinting(const std::string& path);
  // The path in lower case ends with ".pdf".
  static bool isPdfPath(const std::string& path);

private:
  PdfPrinter& printer_;
};

} // namespace veskar::sheet
