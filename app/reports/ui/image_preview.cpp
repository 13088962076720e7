#include "reports/ui/image_preview.h"

#include "reports/ui/preview_message.h"
#include "reports/ui/view_gestures.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace veskar::reports {

// What the view wants from its worker next: a larger decode of the picture, and the
// tiles in view (newest wish only).
struct ImagePreview::Wishes {
  struct Tile {
    int generation;
    QSize shown;
    QRect rect;
    quint64 key;
  };
  std::mutex mutex;
  std::condition_variable_any wake;
  QSize detailBox;
  std::deque<Tile> tiles;
};

// The picture at the zoom shown, as large as the zoomed picture; it paints only what is exposed.
class PictureCanvas : public QWidget {
public:
  explicit PictureCanvas(ImagePreview* view) : view_(view) { setObjectName("imagePreviewPicture"); }

protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    view_->paintPicture(painter, event->rect());
  }

private:
  ImagePreview* view_;
};

namespace {

quint64 tileKey(int column, int row) {
  return (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
}

QRect tileRect(quint64 key, QSize shown) {
  const int column = static_cast<int>(key & 0xFFFFFFFFu);
  const int row = static_cast<int>(key >> 32);
  return QRect(column * ImagePreview::kTileSize, row * ImagePreview::kTileSize, ImagePreview::kTileSize,
               ImagePreview::kTileSize) &
         QRect(QPoint(), shown);
}

// Tiles and the overview are painted as 32-bit colour: the painter blits those without
// converting the picture on every paint.
QImage paintable(const QImage& image) {
  return image.format() == QImage::Format_Grayscale8 ? image.convertToFormat(QImage::Format_RGB32) : image;
}

} // namespace

ImagePreview::ImagePreview(const QString& path, QWidget* parent,
                           std::shared_ptr<const PictureDecoder> decoder)
    : QScrollArea(parent), wishes_(std::make_shared<Wishes>()) {
  setObjectName("imagePreview");
  setAlignment(Qt::AlignCenter);
  setWidgetResizable(true);
  setWidget(previewLoadingCircle());
  installDragToPan(this);

  ImagePreview* view = this;
  worker_.start(this, [view, path, decoder = std::move(decoder),
                       wishes = wishes_](std::stop_token stop, const kit::BackgroundJob::Post& post) {
    const QSize full = decoder->size(path, stop);
    const QImage overview =
        full.isEmpty() ? QImage() : decoder->decode(path, QSize(kOverviewSide, kOverviewSide), stop);
    if (stop.stop_requested()) return;
    if (overview.isNull()) {
      post([view] { view->showFailure(); });
      return;
    }
    post([view, full, shown = paintable(overview)] { view->showFirst(full, shown); });
    QImage detail;
    QSize detailBox;
    while (true) {
      Wishes::Tile next{};
      QSize box;
      {
        std::unique_lock lock(wishes->mutex);
        if (!wishes->wake.wait(lock, stop,
                               [&] { return wishes->detailBox != detailBox || !wishes->tiles.empty(); }))
          return;
        if (wishes->detailBox != detailBox) {
          box = wishes->detailBox;
        } else {
          next = wishes->tiles.front();
          wishes->tiles.pop_front();
        }
      }
      if (box.isValid()) {
        detailBox = box;
        detail = QImage(); // the old one goes before the new one is made
        detail = decoder->decode(path, box, stop);
        if (stop.stop_requested()) return;
        post([view] { view->detailArrived(); });
        continue;
      }
      const bool fromDetail = !detail.isNull() && (next.shown.width() > overview.width() ||
                                                   next.shown.height() > overview.height());
      QImage tile = paintable(renderPictureTile(fromDetail ? detail : overview, next.shown, next.rect));
      post([view, next, tile = std::move(tile)] { view->showTile(next.generation, next.key, tile); });
    }
  });
}

// The worker is asked to stop (worker_) and is not waited for.
ImagePreview::~ImagePreview() = default;

void ImagePreview::showFirst(QSize full, const QImage& overview) {
  full_ = full;
  overview_ = overview;
  loading_ = false;
  canvas_ = new PictureCanvas(this);
  setWidgetResizable(false);
  setWidget(canvas_);
  layoutCanvas({0.5, 0.5}, std::nullopt);
  emit firstFrame();
}

void ImagePreview::showFailure() {
  loading_ = false;
  failed_ = true;
  setWidget(new PreviewMessage("broken_image", QStringLiteral("تعذّر عرض الصورة")));
  emit firstFrame();
}

QSize ImagePreview::fitSize() const {
  // The viewport's size without scroll bars: at zoom 1 and below there are none.
  return full_.scaled(maximumViewportSize(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QSize ImagePreview::shownSize() const {
  return (QSizeF(fitSize()) * zoom_).toSize().expandedTo(QSize(1, 1));
}

QRect ImagePreview::shownRect() const {
  return canvas_ ? canvas_->geometry() : QRect();
}

QRect ImagePreview::visibleCanvasRect() const {
  if (!canvas_) return {};
  return QRect(canvas_->mapFrom(viewport(), QPoint(0, 0)), viewport()->size()) & canvas_->rect();
}

void ImagePreview::setZoom(double zoom) {
  zoomKeeping(zoom, std::nullopt);
}

void ImagePreview::setZoomAt(double zoom, QPoint at) {
  zoomKeeping(zoom, viewport()->mapTo(this, at));
}

QPointF ImagePreview::keptPlace(const std::optional<QPoint>& at) const {
  return at ? QPointF(viewport()->mapFrom(this, *at))
            : QPointF(viewport()->width(), viewport()->height()) / 2;
}

void ImagePreview::zoomKeeping(double zoom, std::optional<QPoint> at) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (!canvas_) {
    zoom_ = zoom;
    return;
  }
  // The point of the picture at `at` (the centre of the view without one) stays there.
  // (A step before the last one has settled keeps the last one's point.)
  const QPointF point = canvas_->mapFrom(viewport(), keptPlace(at));
  const QPointF keep = centreQueued_ && keptAt_ == at
                           ? keep_
                           : QPointF(std::clamp(point.x() / canvas_->width(), 0.0, 1.0),
                                     std::clamp(point.y() / canvas_->height(), 0.0, 1.0));
  zoom_ = zoom;
  layoutCanvas(keep, at);
}

void ImagePreview::layoutCanvas(QPointF keep, std::optional<QPoint> at) {
  if (!canvas_) return;
  const QSize size = shownSize();
  if (size != canvas_->size()) {
    ++generation_;
    tiles_.clear();
  }
  const auto bars = zoom_ <= 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
  setHorizontalScrollBarPolicy(bars);
  setVerticalScrollBarPolicy(bars);
  canvas_->resize(size);
  // The bars' ranges for the new size now, not on the next turn of the event loop, so
  // that the values below are not cut to the old ranges.
  const QSize room = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, size.width() - room.width()));
  v->setRange(0, std::max(0, size.height() - room.height()));
  placeAt(keep, at);
  // The bars that come or go with the new size change the viewport afterwards: the same
  // point is put in its place again once they have.
  keep_ = keep;
  keptAt_ = at;
  if (!centreQueued_) {
    centreQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      centreQueued_ = false;
      placeAt(keep_, keptAt_);
    });
  }
  canvas_->update();
  requestVisible();
}

void ImagePreview::placeAt(QPointF keep, const std::optional<QPoint>& at) {
  const QSize size = canvas_->size();
  const QPointF place = keptPlace(at);
  const int left = qRound(keep.x() * size.width() - place.x());
  QScrollBar* h = horizontalScrollBar();
  h->setValue(layoutDirection() == Qt::RightToLeft ? h->maximum() - left : left);
  verticalScrollBar()->setValue(qRound(keep.y() * size.height() - place.y()));
}

void ImagePreview::requestVisible() {
  // Once per turn of the event loop, after the scroll and the layout have settled.
  if (requestQueued_ || !canvas_) return;
  requestQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    requestQueued_ = false;
    const QSize shown = canvas_->size();
    std::unique_lock lock(wishes_->mutex, std::defer_lock);
    // Past the overview's sharpness the worker decodes the picture once more, at the
    // size the largest zoom in this view shows (never more than the picture itself).
    const bool reduced = overview_.width() < full_.width();
    if (reduced && (shown.width() > overview_.width() || shown.height() > overview_.height())) {
      const QSize need =
          full_.scaled((QSizeF(fitSize()) * kMaxZoom).toSize().boundedTo(full_), Qt::KeepAspectRatio);
      if (!wishedDetail_.isValid() || need.width() > wishedDetail_.width()) {
        wishedDetail_ = need;
        lock.lock();
        wishes_->detailBox = need;
        lock.unlock();
      }
    }
    // The tiles in view first, then a ring of tiles around them for the next pan.
    const QRect visible = visibleCanvasRect();
    const QRect around =
        visible.adjusted(-kTileSize, -kTileSize, kTileSize, kTileSize) & QRect(QPoint(), shown);
    std::deque<Wishes::Tile> wanted;
    int count = 0;
    for (const bool ring : {false, true}) {
      const QRect& area = ring ? around : visible;
      if (area.isEmpty()) continue;
      for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row)
        for (int column = area.left() / kTileSize; column <= area.right() / kTileSize; ++column) {
          const quint64 key = tileKey(column, row);
          if (ring) ++count;
          if (tiles_.contains(key) || (ring && tileRect(key, shown).intersects(visible))) continue;
          wanted.push_back({generation_, shown, tileRect(key, shown), key});
        }
    }
    // The cache holds at least twice what the view and its ring show.
    tiles_.setMaxCost(std::max(kTileCacheKb, 2 * count * kTileSize * kTileSize * 4 / 1024));
    lock.lock();
    wishes_->tiles = std::move(wanted);
    lock.unlock();
    wishes_->wake.notify_all();
  });
}

void ImagePreview::paintPicture(QPainter& painter, const QRect& exposed) {
  const QSize shown = canvas_->size();
  const QRect area = exposed & QRect(QPoint(), shown);
  if (area.isEmpty()) return;
  bool missing = false;
  for (int row = area.top() / kTileSize; row <= area.bottom() / kTileSize; ++row)
    for (int column = area.left() / kTileSize; column <= area.right() / kTileSize; ++column) {
      const quint64 key = tileKey(column, row);
      const QRect rect = tileRect(key, shown);
      if (const QImage* tile = tiles_.object(key)) {
        painter.drawImage(rect.topLeft(), *tile);
        continue;
      }
      // The overview, scaled, until the tile comes.
      missing = true;
      const QRect part = rect & area;
      const double sx = overview_.width() / static_cast<double>(shown.width());
      const double sy = overview_.height() / static_cast<double>(shown.height());
      painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
      painter.drawImage(QRectF(part), overview_,
                        QRectF(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy));
    }
  if (missing) requestVisible();
}

void ImagePreview::showTile(int generation, quint64 key, const QImage& tile) {
  if (generation != generation_ || tile.isNull() || !canvas_) return;
  tiles_.insert(key, new QImage(tile), std::max<qsizetype>(1, tile.sizeInBytes() / 1024));
  canvas_->update(tileRect(key, canvas_->size()));
  emit tileArrived();
}

void ImagePreview::detailArrived() {
  if (!canvas_) return;
  const QSize shown = canvas_->size();
  if (shown.width() <= overview_.width() && shown.height() <= overview_.height()) return;
  ++generation_;
  tiles_.clear();
  canvas_->update();
  requestVisible();
}

bool ImagePreview::sharp() const {
  if (!canvas_) return false;
  const QRect visible = visibleCanvasRect();
  if (visible.isEmpty()) return true;
  for (int row = visible.top() / kTileSize; row <= visible.bottom() / kTileSize; ++row)
    for (int column = visible.left() / kTileSize; column <= visible.right() / kTileSize; ++column)
      if (!tiles_.contains(tileKey(column, row))) return false;
  return true;
}

void ImagePreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Zoom 1 is the fit to the view as it is now; a point a zoom keeps in place stays there.
  if (canvas_) zoomKeeping(zoom_, centreQueued_ ? keptAt_ : std::nullopt);
}

void ImagePreview::scrollContentsBy(int dx, int dy) {
  QScrollArea::scrollContentsBy(dx, dy);
  requestVisible();
}

void ImagePreview::wheelEvent(QWheelEvent* event) {
  if (const auto factor = zoomFactorAskedBy(event); factor && canvas_) {
    setZoomAt(zoom_ * *factor, event->position().toPoint());
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

void ImagePreview::keyPressEvent(QKeyEvent* event) {
  if (const auto factor = zoomFactorAskedBy(event); factor && canvas_) return setZoom(zoom_ * *factor);
  QScrollArea::keyPressEvent(event);
}

} // namespace veskar::reports
