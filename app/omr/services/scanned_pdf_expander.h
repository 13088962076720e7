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

  // Why a PDF gave no page image, or not all of them.
  enum class Unread {
    locked,          // protected by a password
    lockedOtherwise, // protected in a way the reader does not open
    damaged,         // not a PDF, or cut short
    missing,         // gone before it was read
    noPages,         // a document without a page
    noPageImages,    // no page could be made into an image
  };
  // "لم يُقرأ الملف «scan.pdf»: <the reason>", the reason in Arabic with what to do.
  static QString unreadMessage(const QString& pdfFileName, Unread reason);
  // "لم تُقرأ كل صفحات الملف «scan.pdf»: قُرئ منه 3 صفحات من أصل 10."
  static QString partlyReadMessage(const QString& pdfFileName, int written, int pages);

  // The stem the pages of a PDF named `baseName` (without its extension) are named with:
  // "<stem>_p0001.jpg" fits one file name; a long name is cut at a letter and marked with
  // its whole text, so that two long names alike but at their ends keep pages apart.
  static QString pageStem(const QString& baseName);
  // "<stem>_p<number in four digits or more>.jpg"
  static QString pageFileName(const QString& stem, int number);

  static bool isPdf(const QString& path);

  // Expands on a worker thread, page by page; `onProgress` runs on `context`'s
  // thread after every page written, `onRefused` for every PDF left out or read in part
  // (too many pages, locked, damaged, no page, a page that could not be made or written),
  // with the message that tells the user. The result lists the images written, PDF by PDF
  // and page by page; a bad page or PDF is skipped with a warning. Fails only when the
  // output folder cannot be created. The expansion goes on when `context` goes; it stops
  // before its next page when the program ends.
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
