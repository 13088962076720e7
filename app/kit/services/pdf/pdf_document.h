#pragma once

#include "kit/services/pdf/report_fonts.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <stop_token>

namespace veskar::kit::pdf {

// A4 in points.
inline constexpr double kA4Width = 595.275590551181;
inline constexpr double kA4Height = 841.8897637795275;

// Neutral greys of the printed documents.
inline const QColor kRuleGrey{0x9E, 0x9E, 0x9E};
inline const QColor kLightGrey{0xEE, 0xEE, 0xEE};
inline const QColor kDarkGrey{0x61, 0x61, 0x61};

// The height of one line of text, as a multiple of its size: the documents' rows are
// tighter than the Arabic face's own line.
inline constexpr double kLineBoxFactor = 1.35;

// The document could not be written.
class PdfWriteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Drawing in points on any painter, right to left: the documents compute positions,
// this draws. Fonts are measured against the painter's device.
class PageCanvas {
public:
  explicit PageCanvas(QPainter* painter = nullptr) : painter_(painter) {}
  virtual ~PageCanvas() = default;
  QPainter& painter() { return *painter_; }

  // One line of text in the box. Right, left and centre are meant as on the page (never
  // mirrored); vertical alignment as given. The text reads in the direction of its first
  // letter (right to left without one): a Latin name keeps its signs at its own ends
  // wherever it is aligned. Wider than the box, it is cut at its own end with "…".
  void text(const QRectF& box, const QString& text, const QFont& font,
            Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter, const QColor& color = Qt::black);
  // The same in the given direction (a line of a text wrapped over several lines reads
  // in the direction of the whole).
  void text(const QRectF& box, const QString& text, const QFont& font, Qt::Alignment align,
            const QColor& color, Qt::LayoutDirection direction);
  // The width of one line of text in points.
  double textWidth(const QString& text, const QFont& font) const;
  // Height of one line of the font in points.
  double lineHeight(const QFont& font) const;
  void line(const QPointF& from, const QPointF& to, double width = 0.5, const QColor& color = kRuleGrey);
  void fill(const QRectF& box, const QColor& color, double radius = 0);
  void frame(const QRectF& box, double width, const QColor& color, double radius = 0);
  // The picture scaled to fit the box, centred.
  void image(const QRectF& box, const QImage& picture);
  // Starts a new page where the device has pages; false where it has none.
  virtual bool newPage() { return false; }

protected:
  void setPainter(QPainter* painter) { painter_ = painter; }

private:
  QPainter* painter_;
};

// An A4 portrait PDF built in memory whose painter works in points. The first page
// exists from the start.
class PdfDocument : public PageCanvas {
public:
  explicit PdfDocument(ReportFonts fonts, const QString& title = {});
  ~PdfDocument() override;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  const ReportFonts& fonts() const { return fonts_; }
  // Starts a new page (the first one needs no call). Throws kit::JobCancelled once the
  // stop token given to setStopToken is asked to stop.
  bool newPage() override;
  void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }
  int pageCount() const { return pages_; }
  // Ends the document and gives its bytes; the document takes no more drawing.
  QByteArray finish();

private:
  ReportFonts fonts_;
  QByteArray bytes_;
  QBuffer buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter pdfPainter_;
  int pages_ = 1;
  std::stop_token stop_;
};

// Local time as "2025-03-01T10-15-30" for file names.
std::string fileTimeStamp();

} // namespace veskar::kit::pdf
