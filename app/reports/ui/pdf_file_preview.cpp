#include "reports/ui/pdf_file_preview.h"

#include "reports/ui/preview_message.h"
#include "reports/ui/view_gestures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace veskar::reports {
namespace {

QString pdfPreviewErrorText(QPdfDocument::Error error) {
  switch (error) {
  case QPdfDocument::Error::None:
    return QStringLiteral("لا توجد صفحات");
  case QPdfDocument::Error::FileNotFound:
    return QStringLiteral("الملف غير موجود");
  case QPdfDocument::Error::InvalidFileFormat:
    return QStringLiteral("صيغة الملف غير صالحة");
  case QPdfDocument::Error::IncorrectPassword:
    return QStringLiteral("الملف محمي بكلمة مرور");
  case QPdfDocument::Error::UnsupportedSecurityScheme:
    return QStringLiteral("نظام حماية غير مدعوم");
  default:
    return QStringLiteral("خطأ غير معروف");
  }
}

} // namespace

// The pages the view wants rendered next, newest wish first; the renderer takes one at a time.
struct PdfFilePreview::Requests {
  struct Page {
    int page;
    QSize size;
    int generation;
  };
  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<Page> pending;
};

PdfFilePreview::PdfFilePreview(const QString& path, QWidget* parent)
    : QScrollArea(parent), requests_(std::make_shared<Requests>()) {
  setObjectName("pdfPreview");
  setWidgetResizable(true);
  setAlignment(Qt::AlignHCenter);
  setWidget(previewLoadingCircle());
  installDragToPan(this);

  // The document is read from its file, a part at a time as pages need it: its size is
  // whatever the PDF engine takes.
  PdfFilePreview* view = this;
  renderer_.start(
      this, [view, path, requests = requests_](std::stop_token stop, const kit::BackgroundJob::Post& post) {
        QPdfDocument document;
        const auto error = document.load(path);
        if (error != QPdfDocument::Error::None || document.pageCount() <= 0) {
          const QString reason = pdfPreviewErrorText(error);
          post([view, reason] { view->showDocument(reason, {}); });
          return;
        }
        std::vector<QSizeF> points;
        points.reserve(static_cast<std::size_t>(document.pageCount()));
        for (int p = 0; p < document.pageCount(); ++p)
          points.push_back(document.pagePointSize(p));
        post([view, points] { view->showDocument({}, points); });
        while (true) {
          Requests::Page next{};
          {
            std::unique_lock lock(requests->mutex);
            if (!requests->wake.wait(lock, stop, [&] { return !requests->pending.empty(); })) return;
            next = requests->pending.front();
            requests->pending.pop_front();
          }
          const QImage image = document.render(next.page, next.size);
          post([view, next, image] { view->showRendered(next.page, next.generation, image); });
        }
      });
}

PdfFilePreview::~PdfFilePreview() = default; // renderer_ is asked to stop and let go

void PdfFilePreview::showDocument(const QString& error, const std::vector<QSizeF>& points) {
  loading_ = false;
  if (!error.isEmpty()) {
    setWidget(new PreviewMessage("picture_as_pdf", QStringLiteral("تعذّر فتح ملف PDF"), error));
    emit opened();
    return;
  }
  points_ = points;
  column_ = new QWidget;
  column_->setObjectName("pdfPreviewColumn");
  auto* layout = new QVBoxLayout(column_);
  layout->setSpacing(12);
  pages_.reserve(points_.size());
  for (std::size_t p = 0; p < points_.size(); ++p) {
    auto* page = new QLabel(column_);
    page->setObjectName("pdfPreviewPage");
    page->setScaledContents(true); // an older picture stands in, stretched, while the new one renders
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, Qt::white);
    page->setPalette(paper);
    page->setFixedSize(pixelSize(static_cast<int>(p)));
    layout->addWidget(page, 0, Qt::AlignHCenter);
    pages_.push_back(page);
  }
  generationOf_.assign(points_.size(), -1);
  setWidget(column_);
  emit opened();
  requestVisible();
}

QSize PdfFilePreview::pixelSize(int page) const {
  return (points_[static_cast<std::size_t>(page)] * kPixelsPerPoint * zoom_).toSize().expandedTo(QSize(1, 1));
}

void PdfFilePreview::setZoom(double zoom) {
  setZoomAt(zoom, viewport()->rect().center());
}

void PdfFilePreview::setZoomAt(double zoom, QPoint at) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (pages_.empty() || zoom == zoom_) {
    zoom_ = zoom;
    return;
  }
  // Steps that come before the last one has settled keep the last one's point.
  const QPoint place = viewport()->mapTo(this, at);
  const Anchor anchor = keepQueued_ && keep_.at == place ? keep_ : anchorAt(place);
  zoom_ = zoom;
  ++generation_;
  for (std::size_t p = 0; p < pages_.size(); ++p)
    pages_[p]->setFixedSize(pixelSize(static_cast<int>(p)));
  // The column and the scroll bars take the new size now, not on the next turn of the
  // event loop, so that the point is put back against the new ranges.
  column_->layout()->activate();
  QEvent relayout(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &relayout);
  scrollTo(anchor);
  // A scroll bar that comes or goes with the new size changes the viewport afterwards:
  // the point is put back once more when it has.
  keep_ = anchor;
  if (!keepQueued_) {
    keepQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      keepQueued_ = false;
      scrollTo(keep_);
    });
  }
  requestVisible();
}

PdfFilePreview::Anchor PdfFilePreview::anchorAt(QPoint at) const {
  const QPoint p = column_->mapFrom(this, at);
  // The last page that begins above the point (the pages stand in order).
  const auto after = std::upper_bound(pages_.begin(), pages_.end(), p.y(),
                                      [](int y, const QLabel* page) { return y < page->geometry().top(); });
  const int page = after == pages_.begin() ? 0 : static_cast<int>(after - pages_.begin()) - 1;
  const QRect g = pages_[static_cast<std::size_t>(page)]->geometry();
  return {page,
          QPointF((p.x() - g.left()) / static_cast<double>(g.width()),
                  (p.y() - g.top()) / static_cast<double>(g.height())),
          at};
}

void PdfFilePreview::scrollTo(const Anchor& anchor) {
  if (anchor.page < 0 || anchor.page >= pageCount()) return;
  const QRect g = pages_[static_cast<std::size_t>(anchor.page)]->geometry();
  const QPointF point(g.left() + anchor.share.x() * g.width(), g.top() + anchor.share.y() * g.height());
  const QPoint off = column_->mapTo(this, point.toPoint()) - anchor.at;
  // Right to left: the horizontal bar runs the other way.
  QScrollBar* h = horizontalScrollBar();
  h->setValue(h->value() + (layoutDirection() == Qt::RightToLeft ? -off.x() : off.x()));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + off.y());
}

int PdfFilePreview::renderedPages() const {
  int n = 0;
  for (int g : generationOf_)
    if (g >= 0) ++n;
  return n;
}

void PdfFilePreview::requestVisible() {
  // Once per turn of the event loop, after the layout has placed the pages.
  if (requestQueued_ || pages_.empty()) return;
  requestQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    requestQueued_ = false;
    if (column_) column_->layout()->activate();
    const QRect view(widget()->mapFrom(viewport(), QPoint(0, 0)), viewport()->size());
    int first = -1;
    int last = -1;
    for (int p = 0; p < pageCount(); ++p) {
      if (!pages_[static_cast<std::size_t>(p)]->geometry().intersects(view)) {
        if (first >= 0) break;
        continue;
      }
      if (first < 0) first = p;
      last = p;
    }
    if (first < 0) first = last = 0;
    const int from = std::max(0, first - 1);
    const int to = std::min(pageCount() - 1, last + 1);
    // Pictures away from the view are let go: the memory follows what is seen.
    for (int p = 0; p < pageCount(); ++p)
      if ((p < from || p > to) && generationOf_[static_cast<std::size_t>(p)] >= 0) {
        pages_[static_cast<std::size_t>(p)]->setPixmap(QPixmap());
        generationOf_[static_cast<std::size_t>(p)] = -1;
      }
    std::deque<Requests::Page> wanted;
    for (int p = first; p <= last; ++p)
      if (generationOf_[static_cast<std::size_t>(p)] != generation_)
        wanted.push_back({p, pixelSize(p), generation_});
    for (int p : {from, to})
      if (p != first && p != last && generationOf_[static_cast<std::size_t>(p)] != generation_)
        wanted.push_back({p, pixelSize(p), generation_});
    {
      std::lock_guard lock(requests_->mutex);
      requests_->pending = std::move(wanted);
    }
    requests_->wake.notify_all();
  });
}

void PdfFilePreview::showRendered(int page, int generation, const QImage& image) {
  if (page < 0 || page >= pageCount() || generation != generation_ || image.isNull()) return;
  // A page scrolled away while it rendered is not kept.
  const QRect view(widget()->mapFrom(viewport(), QPoint(0, 0)), viewport()->size());
  const QRect near = view.adjusted(0, -view.height(), 0, view.height());
  if (!pages_[static_cast<std::size_t>(page)]->geometry().intersects(near)) return;
  pages_[static_cast<std::size_t>(page)]->setPixmap(QPixmap::fromImage(image));
  generationOf_[static_cast<std::size_t>(page)] = generation;
  emit pageRendered(page);
}

void PdfFilePreview::wheelEvent(QWheelEvent* event) {
  if (const auto factor = zoomFactorAskedBy(event)) {
    setZoomAt(zoom_ * *factor, event->position().toPoint());
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

void PdfFilePreview::keyPressEvent(QKeyEvent* event) {
  if (const auto factor = zoomFactorAskedBy(event)) return setZoom(zoom_ * *factor);
  QScrollArea::keyPressEvent(event);
}

void PdfFilePreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  requestVisible();
}

void PdfFilePreview::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  requestVisible();
}

} // namespace veskar::reports
