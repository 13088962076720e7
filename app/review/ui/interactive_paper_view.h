#pragma once

#include "correction/tapped_bubble.h"
#include "model/scan/paper_template.h"
#include "model/scan/scanned_paper.h"
#include "review/score_overlay.h"
#include "review/ui/bubble_overlay_painter.h"
#include "review/ui/zoomable_page_view.h"

#include <functional>
#include <memory>
#include <optional>

namespace veskar::review {

class ZoomControls;

using BubbleTapFn = std::function<void(const correction::TappedBubble&)>;

// The straightened page of a paper with its score overlay, zoomable from 1 to 8 with
// the zoom panel in its bottom-right corner. In edit mode, with a tap callback, a tap
// anywhere on the page box reports the bubble it hits (nothing beyond every bubble's
// reach); outside edit mode taps do nothing.
//
// In edit mode the page is also a stop of the keys, and a ring marks the bubble they are
// on: the arrows move it across the options and down the questions (on into the next
// section of the sheet), and Space or Return sets it as a tap on it would. It starts on
// the first question whose reading needs a check, at its doubtful mark; a zoomed page
// follows it into view.
class InteractivePaperView : public ZoomablePageView {
  Q_OBJECT
public:
  static constexpr double kMaxScale = 8.0;
  static constexpr double kZoomInFactor = 1.6;
  static constexpr double kZoomOutFactor = 0.625;
  static inline const QString kLabel = QStringLiteral("صورة الورقة مع تصحيح الإجابات");
  static inline const QString kEditHint = QStringLiteral("اضغط على فقاعة الإجابة لتعديل التصحيح يدويًا");

  InteractivePaperView(QImage image, model::PaperTemplate paperTemplate,
                       std::shared_ptr<const model::ScannedPaper> paper, bool editMode,
                       BubbleTapFn onBubbleTap, QWidget* parent = nullptr);

  // A new reading of the same page (after an edit) or another mode; the view matrix stays.
  void setPaper(std::shared_ptr<const model::ScannedPaper> paper, model::PaperTemplate paperTemplate);
  void setEditMode(bool editMode, BubbleTapFn onBubbleTap);
  bool editMode() const { return editMode_; }

  ZoomControls* zoomControls() const { return controls_; }
  const BubbleOverlayPainter& overlay() const { return *painter_; }

  // The bubble the keys are on, as a tap on it would report it (none outside edit mode
  // or on a template without bubbles).
  std::optional<correction::TappedBubble> keyBubble() const;

protected:
  void paintOverPage(QPainter& painter, const QRectF& box) override;
  void tapped(const QPointF& pagePoint) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void refreshControls();
  void refreshAccessibility();
  bool editing() const { return editMode_ && onBubbleTap_; }
  // The key ring on the first question needing a check, or the first bubble; kept where
  // it is while it still fits the template.
  void placeKeyBubble(bool fresh);
  void moveKeyBubble(int rows, int cols);
  void bringKeyBubbleIntoView();

  model::PaperTemplate template_;
  std::shared_ptr<const model::ScannedPaper> paper_;
  PaperLookup lookup_;
  std::unique_ptr<BubbleOverlayPainter> painter_;
  bool editMode_;
  BubbleTapFn onBubbleTap_;
  ZoomControls* controls_;
  int keySection_ = -1; // in the template's sections; -1: none
  int keyRow_ = 0;
  int keyCol_ = 0;
};

// The scanned image alone, fitted with its own aspect ratio, zoomable up to 5 times:
// no overlay, no taps.
class ScanImageView : public ZoomablePageView {
  Q_OBJECT
public:
  static constexpr double kMaxScale = 5.0;
  explicit ScanImageView(QImage image, QWidget* parent = nullptr);
};

} // namespace veskar::review
