#pragma once

#include <QException>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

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
// so that a folder scan reads them like any other image.
class ScannedPdfExpander {
public:
  static constexpr int kDotsPerInch = 170;

  using Progress = std::function<void(int pagesWritten, const QString& pdfFileName)>;

  static bool isPdf(const QString& path);

  // Expands on a worker thread, page by page; `onProgress` runs on `context`'s
  // thread after every page written. The result lists the images written, PDF by
  // PDF and page by page; a bad page or PDF is skipped with a warning. Fails only
  // when the output folder cannot be created.
  static QFuture<QStringList> expand(const QStringList& pdfPaths, const QString& outputFolder,
                                     Progress onProgress = {}, QObject* context = nullptr);

  // The same work on the calling thread (the worker's body); progress is called directly.
  static QStringList expandHere(const QStringList& pdfPaths, const QString& outputFolder,
                                const Progress& onProgress = {});
};

} // namespace veskar::omr
