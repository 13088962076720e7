#pragma once

#include <QByteArray>
#include <QImage>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

// Reading written PDFs back the way a scanner or a person would: pages rasterised with
// QtPdf, QR codes read with ZXing, text extracted with pdftotext.
namespace veskar::sheet::testing {

class PdfPages {
public:
  explicit PdfPages(const QByteArray& pdf) {
    path_ = dir_.filePath("doc.pdf");
    QFile file(path_);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    document_.load(path_);
  }

  int count() const { return document_.pageCount(); }
  QSizeF pointSize(int page) const { return document_.pagePointSize(page); }
  QString path() const { return path_; }

  // The page at 150 dpi (1240 x 1754), as a scan of the printed sheet would give it.
  QImage raster(int page) { return document_.render(page, QSize(1240, 1754)); }

  // The text of one page (1-based) as pdftotext gives it, in NFKC form without the
  // direction marks, so Arabic compares with plain text.
  std::string text(int page) const {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path_, "-"});
    pdftotext.waitForFinished(30000);
    QProcess nfkc;
    nfkc.start("/usr/bin/python3",
               {"-c",
                "import sys,unicodedata,re;t=unicodedata.normalize('NFKC',sys.stdin.buffer.read().decode());"
                "t=re.sub('[\\u200e\\u200f\\u202a-\\u202e\\u2066-\\u2069]','',t);"
                "sys.stdout.buffer.write(t.encode())"});
    nfkc.waitForStarted();
    nfkc.write(pdftotext.readAllStandardOutput());
    nfkc.closeWriteChannel();
    nfkc.waitForFinished(30000);
    return nfkc.readAllStandardOutput().toStdString();
  }

private:
  QTemporaryDir dir_;
  QString path_;
  QPdfDocument document_;
};

// The text of the first QR code on the page; empty when none is read.
std::string readQrText(const QImage& page);

} // namespace veskar::sheet::testing
