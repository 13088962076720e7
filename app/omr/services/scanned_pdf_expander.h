#pragma once

#include <QException>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>

namespace veskar::omr {

// The output folder of an expansion could not be created.
class PdfExpansionError : public QException {
public:
  explicit PdfExpansionError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  void raise() const override { throw *this; }
  PdfExpansionError* clone() const override { return new PdfExpansionError(*this); }
  const char* what() const noexcept override { return utf8_.constData(); }

private:
  QString message_;
  QByteArray utf8_;
};

// Turns scanned PDFs into one JPEG page image per page ("<name>_p0001.jpg", ...)
// so that a folder scan reads them like any other image. A PDF of more pages than a
// scanner batch can hold is not expanded at all: the user is told, in Arabic, to split it.
class ScannedPdfExpander {
public:
  static constexpr int kDotsPerInch = 170;
  // The most pages one PDF may have: 1,000 (a scanner batch of a whole grade at two
  // pages a student, several times over).
  static constexpr int kMaxPagesPerPdf = 1000;

  using Progress = std::function<void(int pagesWritten, const QString& pdfFileName)>;
  // A PDF left out, with the message that tells the user why.
  using Refusal = std::function<void(const QString& message)>;

  // "لم يُقرأ الملف «scan.pdf»: فيه 5000 صفحة، والحد 1000 صفحة لملف PDF واحد. قسّمه إلى ملفات أصغر."
  static QString tooManyPagesMessage(const QString& pdfFileName, int pages, int maxPages = kMaxPagesPerPdf);

  static bool isPdf(const QString& path);

  // Expands on a worker thread, page by page; `onProgress` runs on `context`'s
  // thread after every page written, `onRefused` for every PDF of too many pages. The
  // result lists the images written, PDF by PDF and page by page; a bad page or PDF is
  // skipped with a warning. Fails only when the output folder cannot be created. The
  // expansion goes on when `context` goes; it stops before its next page when the
  // program ends.
  static QFuture<QStringList> expand(const QStringList& pdfPaths, const QString& outputFolder,
                                     Progress onProgress = {}, QObject* context = nullptr,
                                     Refusal onRefused = {});

  // The same work on the calling thread (the worker's body); the callbacks are called
  // directly. `maxPages` is the bound of one PDF. Once `stop` is asked to stop, no
  // further page is written: the pages written so far are the result.
  static QStringList expandHere(const QStringList& pdfPaths, const QString& outputFolder,
                                const Progress& onProgress = {}, const Refusal& onRefused = {},
                                int maxPages = kMaxPagesPerPdf, std::stop_token stop = {});
};

} // namespace veskar::omr
