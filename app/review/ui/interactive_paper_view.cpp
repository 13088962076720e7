#include "review/ui/interactive_paper_view.h"

#include "review/paper_geometry.h"
#include "review/ui/zoom_controls.h"

#include <QPainter>

namespace veskar::review {
namespace {

constexpr int kControlsInset = 8;

double aspectOf(const model::PaperTemplate& t) {
  return t.templateWidth > 0 && t.templateHeight > 0 ? double(t.templateWidth) / t.templateHeight
                                                     : 1240.0 / 1754.0;
}

double aspectOf(const QImage& image) {
  return image.isNull() || image.height() == 0 ? 1240.0 / 1754.0 : double(image.width()) / image.height();
}

} // namespace

InteractivePaperView::InteractivePaperView(QImage image, model::PaperTemplate paperTemplate,
                                           std::shared_ptr<const model::ScannedPaper> paper, bool editMode,
                                           BubbleTapFn onBubbleTap, QWidget* parent)
    : ZoomablePageView(std::move(image), aspectOf(paperTemplate), kMaxScale, parent),
      template_(std::move(paperTemplate)), paper_(std::move(paper)), editMode_(editMode),
      onBubbleTap_(std::move(onBubbleTap)) {
  setObjectName("interactivePaperView");
  lookup_ = paper_ ? PaperLookup::of(*paper_) : PaperLookup{};
  painter_ = std::make_unique<BubbleOverlayPainter>(&template_, &lookup_);
  controls_ = new ZoomControls(
      {[this] { zoomBy(kZoomInFactor); }, [this] { zoomBy(kZoomOutFactor); }, [this] { reset(); }}, this);
  connect(this, &ZoomablePageView::matrixChanged, this, &InteractivePaperView::refreshControls);
  refreshControls();
  refreshAccessibility();
}

void InteractivePaperView::setPaper(std::shared_ptr<const model::ScannedPaper> paper,
                                    model::PaperTemplate paperTemplate) {
  paper_ = std::move(paper);
  template_ = std::move(paperTemplate);
  lookup_ = paper_ ? PaperLookup::of(*paper_) : PaperLookup{};
  painter_ = std::make_unique<BubbleOverlayPainter>(&template_, &lookup_);
  update();
}

void InteractivePaperView::setEditMode(bool editMode, BubbleTapFn onBubbleTap) {
  editMode_ = editMode;
  onBubbleTap_ = std::move(onBubbleTap);
  refreshAccessibility();
}

void InteractivePaperView::refreshControls() {
  controls_->setEnabledStates(canZoomIn(), canZoomOut());
}

void InteractivePaperView::refreshAccessibility() {
  const bool editing = editMode_ && onBubbleTap_;
  setAccessibleName(kLabel);
  setAccessibleDescription(editing ? kEditHint : QString());
  setCursor(editing ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void InteractivePaperView::paintOverPage(QPainter& painter, const QRectF& box) {
  painter_->paint(painter, box.size());
}

void InteractivePaperView::tapped(const QPointF& pagePoint) {
  if (!editMode_ || !onBubbleTap_) return;
  const QRectF box = pageBox();
  if (pagePoint.x() < 0 || pagePoint.y() < 0 || pagePoint.x() > box.width() || pagePoint.y() > box.height())
    return;
  const auto hit = hitTestBubble(template_, pageScale(template_, box.width()), pagePoint.x(), pagePoint.y());
  if (hit) onBubbleTap_(*hit);
}

void InteractivePaperView::resizeEvent(QResizeEvent* event) {
  ZoomablePageView::resizeEvent(event);
  // A view lower than the buttons' column (a low window) has them in a row.
  controls_->setAcross(height() < controls_->upright().height() + 2 * kControlsInset);
  controls_->move(width() - controls_->width() - kControlsInset,
                  height() - controls_->height() - kControlsInset);
  controls_->raise();
}

ScanImageView::ScanImageView(QImage image, QWidget* parent)
    : ZoomablePageView(image, aspectOf(image), kMaxScale, parent) {
  setObjectName("scanImageView");
}

} // namespace veskar::review
