#pragma once

#include "designer/ui/exam_paper_canvas.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace veskar::designer {

// The live preview of the printed sheet: the page in a box of its proportions, zoomed
// (1 to 6) and panned through one transformation, with zoom buttons (a floating column,
// or a 36-high row under the sheet when compact) and a page switcher for sheets of
// more than one page. The geometry is computed once per content object.
class PaperPreview : public QWidget {
  Q_OBJECT
public:
  static constexpr double kMaxScale = 6.0;
  static constexpr double kStep = 1.6;

  explicit PaperPreview(bool compact, QWidget* parent = nullptr);
  void setCompact(bool compact);
  bool isCompact() const { return compact_; }
  void setContent(std::shared_ptr<const model::ExamCanvasConfig> content);
  const std::shared_ptr<const model::ExamCanvasConfig>& content() const { return content_; }

  int currentPage() const { return canvas_->page(); }
  int pageCount() const { return pageCount_; }
  double scale() const;
  bool isZoomed() const { return scale() > 1.01; }
  ExamPaperCanvas* canvas() const { return canvas_; }

  void zoomIn();
  void zoomOut();
  void resetZoom();
  // Sets the zoom about a point of the preview (default: the centre of the visible
  // area), keeping that point where it is on screen.
  void setScale(double scale, std::optional<QPointF> focus = std::nullopt);
  void showPage(int page);

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void relayout();
  void refreshControls();
  QToolButton* zoomButton(const QString& name, const QString& tooltip);

  bool compact_;
  std::shared_ptr<const model::ExamCanvasConfig> content_;
  int pageCount_ = 1;
  ExamPaperCanvas* canvas_;
  QFrame* zoomPanel_;
  QToolButton* zoomIn_;
  QToolButton* zoomOut_;
  QToolButton* zoomReset_;
  QFrame* switcher_;
  QToolButton* previous_;
  QToolButton* next_;
  QLabel* pageLabel_;
  QPointF dragFrom_;
  bool dragging_ = false;
};

// How full the sheet is: a 20-high bar, green up to 80 %, orange above, red above
// 100 % or when the sheet needs more than one page, with "امتلاء الورقة  " and the
// rounded percentage.
class FillIndicator : public QWidget {
  Q_OBJECT
public:
  enum class State { green, orange, red };
  // The states' hues, which the bar's fill takes (lightened); the label takes the
  // theme's shade of the state that reads as text.
  static constexpr QRgb kGreen = 0xFF4CAF50;
  static constexpr QRgb kOrange = 0xFFFF9800;
  static constexpr QRgb kRed = 0xFFF44336;
  explicit FillIndicator(QWidget* parent = nullptr);
  void setUsage(double percent, bool multiPage = false);
  double percent() const { return percent_; }
  State state() const;
  QString label() const;
  double fillFraction() const;
  QSize sizeHint() const override { return {200, 20}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double percent_ = 0;
  bool multiPage_ = false;
};

} // namespace veskar::designer
