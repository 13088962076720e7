#include "omr/services/scanned_pdf_expander.h"

#include "core/app_logger.h"
#include "core/arabic_count.h"
#include "core/bidi.h"
#include "core/services/worker_pool.h"
#include "omr/pdf/scanned_page_job.h"
#include "store/file_name_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace veskar::omr {
namespace {

void warn(const QString& text) {
  AppLogger::warning(text.toStdString());
}

// Within one expansion, a second PDF with an already used base name gets "_2",
// "_3", ... so that its pages never replace the first one's.
QString uniqueStem(const QString& base, QSet<QString>& used) {
  // A long PDF name is cut between two letters so that "<stem>_p0001.jpg" fits one name.
  const std::string page = "_p0001.jpg";
  const auto fitted = [&page](const QString& stem, const QString& tail) {
    const std::string name = store::fitFileName(stem.toStdString(), tail.toStdString() + page);
    return QString::fromStdString(name.substr(0, name.size() - page.size()));
  };
  QString stem = fitted(base, QString());
  for (int n = 2; used.contains(stem); ++n)
    stem = fitted(base, "_" + QString::number(n));
  used.insert(stem);
  return stem;
}

// What a page leaves transparent is paper, white as every viewer shows it; dropping the
// alpha alone would turn it black.
QImage onWhite(const QImage& page) {
  if (!page.hasAlphaChannel()) return page;
  QImage paper(page.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter(&paper).drawImage(0, 0, page);
  return paper;
}

ScannedPageJob jobFor(const QImage& page) {
  const QImage rgba = onWhite(page).convertToFormat(QImage::Format_RGBA8888);
  ScannedPageJob job;
  job.width = rgba.width();
  job.height = rgba.height();
  job.pixels.resize(static_cast<size_t>(job.width) * job.height * 4);
  for (int y = 0; y < job.height; ++y)
    std::memcpy(job.pixels.data() + static_cast<size_t>(y) * job.width * 4, rgba.constScanLine(y),
                static_cast<size_t>(job.width) * 4);
  return job;
}

} // namespace

bool ScannedPdfExpander::isPdf(const QString& path) {
  return QFileInfo(path).suffix().toLower() == "pdf";
}

QString ScannedPdfExpander::tooManyPagesMessage(const QString& pdfFileName, int pages, int maxPages) {
  // The file's name reads in its own direction: "20240305.pdf", not "pdf.20240305".
  const QString name = QString::fromStdString(userRun(pdfFileName.toStdString()));
  return QStringLiteral("لم يُقرأ الملف «%1»: فيه %2، والحد %3 لملف PDF واحد. قسّمه إلى ملفات أصغر.")
      .arg(name, QString::fromStdString(countedNoun(pages, nouns::page)),
           QString::fromStdString(countedNoun(maxPages, nouns::page)));
}

QStringList ScannedPdfExpander::expandHere(const QStringList& pdfPaths, const QString& outputFolder,
                                           const Progress& onProgress, const Refusal& onRefused, int maxPages,
                                           std::stop_token stop) {
  QStringList written;
  if (pdfPaths.isEmpty()) return written;
  if (!QDir().mkpath(outputFolder)) throw PdfExpansionError("Cannot create folder " + outputFolder);

  QSet<QString> usedStems;
  for (const QString& pdfPath : pdfPaths) {
    if (stop.stop_requested()) break;
    const QString fileName = QFileInfo(pdfPath).fileName();
    const QString stem = uniqueStem(QFileInfo(pdfPath).completeBaseName(), usedStems);
    try {
      QPdfDocument doc;
      const auto status = doc.load(pdfPath);
      if (status != QPdfDocument::Error::None)
        throw std::runtime_error("cannot read the document (error " +
                                 std::to_string(static_cast<int>(status)) + ")");
      if (doc.pageCount() == 0) {
        warn("Scanned PDF produced no pages: " + pdfPath);
        continue;
      }
      if (doc.pageCount() > maxPages) {
        warn("Scanned PDF of " + QString::number(doc.pageCount()) + " pages left out: " + pdfPath);
        if (onRefused) onRefused(tooManyPagesMessage(fileName, doc.pageCount(), maxPages));
        continue;
      }
      for (int i = 0; i < doc.pageCount() && !stop.stop_requested(); ++i) {
        // Rendered straight at the size that is kept, so a page declaring any size takes
        // at most a 2000-pixel square of memory.
        const QSizeF points = doc.pagePointSize(i);
        const auto size = scannedPageRenderSize(points.width(), points.height(), kDotsPerInch,
                                                ScannedPageJob().maximumSide);
        const QImage page = size ? doc.render(i, QSize(size->width, size->height)) : QImage();
        const auto jpeg = page.isNull() ? std::nullopt : encodeScannedPage(jobFor(page));
        const int number = i + 1;
        if (!jpeg) {
          warn("Skipped unencodable page " + QString::number(number) + " of " + pdfPath);
          continue;
        }
        const QString out =
            QDir(outputFolder).filePath(stem + "_p" + QString("%1").arg(number, 4, 10, QChar('0')) + ".jpg");
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(jpeg->data()), static_cast<qint64>(jpeg->size())) !=
                static_cast<qint64>(jpeg->size()) ||
            !file.commit())
          throw std::runtime_error("cannot write " + out.toStdString());
        written << out;
        if (onProgress) onProgress(static_cast<int>(written.size()), fileName);
      }
    } catch (const std::exception& e) {
      warn("Failed to expand scanned PDF " + pdfPath + ": " + QString::fromUtf8(e.what()));
    }
  }
  return written;
}

QFuture<QStringList> ScannedPdfExpander::expand(const QStringList& pdfPaths, const QString& outputFolder,
                                                Progress onProgress, QObject* context, Refusal onRefused) {
  QPointer<QObject> target(context);
  Progress relay;
  if (onProgress && context) {
    relay = [target, onProgress](int count, const QString& name) {
      if (!target) return;
      QMetaObject::invokeMethod(
          target.data(),
          [target, onProgress, count, name] {
            if (target) onProgress(count, name);
          },
          Qt::QueuedConnection);
    };
  } else {
    relay = onProgress;
  }
  Refusal refusalRelay = onRefused;
  if (onRefused && context) {
    refusalRelay = [target, onRefused](const QString& message) {
      if (!target) return;
      QMetaObject::invokeMethod(
          target.data(),
          [target, onRefused, message] {
            if (target) onRefused(message);
          },
          Qt::QueuedConnection);
    };
  }
  return runOnWorkers([pdfPaths, outputFolder, relay, refusalRelay] {
    return expandHere(pdfPaths, outputFolder, relay, refusalRelay, kMaxPagesPerPdf, workersStopToken());
  });
}

} // namespace veskar::omr
