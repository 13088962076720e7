#pragma once

#include "kit/services/background_job.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QScrollArea>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QLabel;

namespace veskar::reports {

// A PDF document as one scrolling column of pages, zoomable between 0.5 and 6 times
// (Ctrl and the wheel, or Ctrl and +/-) and movable by dragging; a zoom keeps the point of
// the document under the mouse (the wheel) or at the view's centre (the keys) where it
// was. The document is opened
// and its pages are rendered on a thread of its own, and only the pages in view (and one
// on each side) are rendered and held: a document of hundreds of pages opens at once and
// holds a few pictures. Closing the preview never waits for the thread.
class PdfFilePreview : public QScrollArea {
  Q_OBJECT
public:
  static constexpr double kMinZoom = 0.5;
  static constexpr double kMaxZoom = 6;
  // Pixels per point at zoom 1.
  static constexpr double kPixelsPerPoint = 1.2;

  explicit PdfFilePreview(const QString& path, QWidget* parent = nullptr);
  ~PdfFilePreview() override;

  // 0 until the document is open.
  int pageCount() const { return static_cast<int>(pages_.size()); }
  bool loading() const { return loading_; }
  double zoom() const { return zoom_; }
  // Zooms about the view's centre.
  void setZoom(double zoom);
  // Zooms keeping the document's point at `at` (in the viewport) at `at`.
  void setZoomAt(double zoom, QPoint at);
  // The pages whose picture is held now.
  int renderedPages() const;

signals:
  // The document was opened (or failed to open).
  void opened();
  // A page picture arrived.
  void pageRendered(int page);

protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  struct Requests;
  // A point of the document: a page and the share of its width and height the point is
  // at (past 1 in the gap below the page), to be kept at `at`, in the view's own
  // coordinates (a scroll bar that comes on the left moves the viewport, not the mouse).
  struct Anchor {
    int page = 0;
    QPointF share;
    QPoint at;
  };
  Anchor anchorAt(QPoint at) const;
  void scrollTo(const Anchor& anchor);
  void showDocument(const QString& error, const std::vector<QSizeF>& points);
  void showRendered(int page, int generation, const QImage& image);
  void requestVisible();
  QSize pixelSize(int page) const;

  std::shared_ptr<Requests> requests_;
  std::vector<QSizeF> points_;
  std::vector<QLabel*> pages_;
  std::vector<int> generationOf_; // the zoom generation of the picture a page holds, -1 for none
  QWidget* column_ = nullptr;
  double zoom_ = 1;
  int generation_ = 0;
  bool loading_ = true;
  bool requestQueued_ = false;
  Anchor keep_;
  bool keepQueued_ = false;
  kit::BackgroundJob renderer_;
};

} // namespace veskar::reports
