#pragma once

#include "kit/services/background_job.h"
#include "reports/services/picture_decoder.h"

#include <QCache>
#include <QImage>
#include <QScrollArea>

#include <memory>
#include <optional>

namespace veskar::reports {

// A picture fitted inside the view (contained and centred, again after each resize),
// zoomable between 0.5 and 6 times (Ctrl and the wheel, or Ctrl and +/-) and movable by
// dragging; a zoom keeps the point of the picture under the mouse (the wheel) or at the
// view's centre (the keys) where it was. A progress circle ("previewLoading") stands in its place until the
// first frame; a picture that cannot be read shows "تعذّر عرض الصورة".
//
// Nothing is read or decoded on the UI thread. A worker decodes the picture once at an
// overview size (kOverviewSide), and again at the size the largest zoom needs in this
// view when the user zooms past the overview; it renders the view in tiles of kTileSize
// at the zoom shown. The view paints the tiles it holds (at most kTileCacheKb of them)
// and the overview, scaled, where a tile has not come yet. Closing the view stops the
// worker at its next read without waiting for it.
class ImagePreview : public QScrollArea {
  Q_OBJECT
public:
  static constexpr double kMinZoom = 0.5;
  static constexpr double kMaxZoom = 6;
  static constexpr int kOverviewSide = 2048;
  static constexpr int kTileSize = 256;
  static constexpr int kTileCacheKb = 32 * 1024;

  explicit ImagePreview(const QString& path, QWidget* parent = nullptr,
                        std::shared_ptr<const PictureDecoder> decoder = standardPictureDecoder());
  ~ImagePreview() override;

  double zoom() const { return zoom_; }
  // Zooms about the view's centre.
  void setZoom(double zoom);
  // Zooms keeping the picture's point at `at` (in the viewport) at `at`.
  void setZoomAt(double zoom, QPoint at);
  // True until the first frame is shown or the picture is found unreadable.
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  // The picture's own size; empty until it is known.
  QSize pictureSize() const { return full_; }
  // Where the picture lies in the viewport's coordinates.
  QRect shownRect() const;
  // Whether every tile in view is painted at the zoom shown (not the overview in its place).
  bool sharp() const;
  // The bytes of the tiles the view holds.
  qint64 heldTileBytes() const { return static_cast<qint64>(tiles_.totalCost()) * 1024; }

signals:
  // The first frame is shown, or the failure message.
  void firstFrame();
  // A tile arrived and was painted.
  void tileArrived();

protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

private:
  friend class PictureCanvas;
  struct Wishes;
  void showFirst(QSize full, const QImage& overview);
  void showFailure();
  void showTile(int generation, quint64 key, const QImage& tile);
  void detailArrived();
  // `keep` is a point of the picture as a share of its width and height; `at` where it
  // goes, in the view's own coordinates (a scroll bar that comes on the left moves the
  // viewport, not the mouse), none for the viewport's centre.
  void zoomKeeping(double zoom, std::optional<QPoint> at);
  void layoutCanvas(QPointF keep, std::optional<QPoint> at);
  void placeAt(QPointF keep, const std::optional<QPoint>& at);
  QPointF keptPlace(const std::optional<QPoint>& at) const;
  QSize fitSize() const;
  QSize shownSize() const;
  QRect visibleCanvasRect() const;
  void paintPicture(QPainter& painter, const QRect& exposed);
  void requestVisible();

  std::shared_ptr<Wishes> wishes_;
  QSize full_;
  QImage overview_;
  QWidget* canvas_ = nullptr;
  QCache<quint64, QImage> tiles_{kTileCacheKb};
  double zoom_ = 1;
  int generation_ = 0;
  QSize wishedDetail_;
  bool loading_ = true;
  bool failed_ = false;
  bool requestQueued_ = false;
  QPointF keep_;
  std::optional<QPoint> keptAt_;
  bool centreQueued_ = false;
  kit::BackgroundJob worker_;
};

} // namespace veskar::reports
