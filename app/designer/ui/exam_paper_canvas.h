#pragma once

#include "model/content/exam_canvas_config.h"

#include <QImage>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>

template <typename T>
class QFutureWatcher;

namespace veskar::designer {

// The sheet of the preview: the page on view painted by the sheet painter (answer-key
// options and essay key marks filled, the sample student filled in) into an image of the
// sheet box, then replayed into a box of the page's proportions centred in the widget,
// under the preview's zoom and pan. Once a zoom has settled the visible part is painted
// again sharp at that zoom.
//
// Painting runs on a worker, one page at a time, after the event loop has turned: a new
// content, another page or another size asks for the page on view, and the page painted
// last stays on view until its successor comes. Edits that come while a page is being
// painted are taken together: the next painting is of the newest content. Other pages are
// painted when they come into view.
class ExamPaperCanvas : public QWidget {
  Q_OBJECT
public:
  // Width over height of the printed page.
  static constexpr double kPageRatio = 0.7071135624381276;
  // How long zooming and panning must rest before the sharp repaint.
  static constexpr int kSettleMs = 150;

  // One painting: a page of a content at a size (device pixels), seen through a view.
  struct Order {
    std::shared_ptr<const model::ExamCanvasConfig> content;
    int page = 0;
    QSizeF box;
    QTransform view;
    QSize pixels;
    qreal dpr = 1;
    bool sharp = false; // the visible part at a settled zoom, not the whole page
    bool sameAs(const Order& other) const;
  };
  struct Painted {
    Order order;
    QImage image;
    std::string error; // the painter's refusal, empty when painted
  };

  explicit ExamPaperCanvas(QWidget* parent = nullptr);
  ~ExamPaperCanvas() override;

  // A new content object has its page on view painted again; the same object does nothing.
  void setContent(std::shared_ptr<const model::ExamCanvasConfig> content, int pageCount);
  void setPage(int page);
  int page() const { return page_; }
  void setViewTransform(const QTransform& transform);
  const QTransform& viewTransform() const { return transform_; }
  // The centred box of the page's proportions, before zoom and pan.
  QRectF sheetRect() const;
  // How many contents had their page painted (one per content object, whatever the pages
  // and sizes it was painted at).
  int recordings() const { return recordings_; }
  // Whether the page on view is painted from `content` at the sheet box's size.
  bool showsContentOf(const std::shared_ptr<const model::ExamCanvasConfig>& content) const;
  // Whether a page is being painted, or waits to be.
  bool painting() const;
  // True when the painter refused the content (the sheet shows white).
  bool failed() const { return failed_; }
  // Paints the sharp view now instead of after the zoom settles.
  void settle();
  // Paints, on this thread and now, what the view still lacks (the page on view, and the
  // sharp view of a settled zoom): the preview as it will be, for a picture of it.
  void paintNow();

  // One page of a content as the preview shows it, at `size` device pixels, seen
  // through `view` (sheet box coordinates to image coordinates, before `dpr`).
  static QImage renderPage(const model::ExamCanvasConfig& content, int page, const QSizeF& box,
                           const QTransform& view, const QSize& imageSize, qreal dpr);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  std::optional<Order> nextOrder() const;
  Order baseOrder() const;
  Order sharpOrder() const;
  void schedule();
  void startNext();
  void take(Painted painted);
  void askSharp();

  std::shared_ptr<const model::ExamCanvasConfig> content_;
  int pageCount_ = 1;
  std::map<int, Painted> bases_; // the page images last painted, by page
  std::optional<Painted> sharp_;
  bool sharpWanted_ = false;
  QFutureWatcher<Painted>* running_ = nullptr;
  bool scheduled_ = false;
  QTimer settleTimer_;
  int page_ = 0;
  QTransform transform_;
  int recordings_ = 0;
  std::shared_ptr<const model::ExamCanvasConfig> recorded_; // the content last counted
  bool failed_ = false;
};

} // namespace veskar::designer
