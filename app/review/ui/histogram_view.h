#pragma once

#include <QSizeF>
#include <QWidget>

#include <vector>

class QPainter;

namespace veskar::review {

// Draws the distribution of scores as a filled curve: one point per bucket from the
// lowest scores at the left to the highest at the right, the largest bucket at 90 %
// of the height, filled with a red-to-blue gradient at 60 % and stroked 2 wide.
class HistogramPainter {
public:
  HistogramPainter(std::vector<int> bins, double maxScore) : bins_(std::move(bins)), maxScore_(maxScore) {}

  // Nothing is drawn without bins or when the largest bin is not above 0.
  void paint(QPainter& painter, const QSizeF& size) const;
  // Another maximum score, or bins that differ in length or in any element.
  bool shouldRepaint(const HistogramPainter& old) const;

  const std::vector<int>& bins() const { return bins_; }
  double maxScore() const { return maxScore_; }

private:
  std::vector<int> bins_;
  double maxScore_;
};

// A widget that shows a HistogramPainter over its whole area and repaints only when
// the painter says so.
class HistogramView : public QWidget {
  Q_OBJECT
public:
  explicit HistogramView(QWidget* parent = nullptr);
  void setPainter(HistogramPainter painter);
  // Keeps the drawing inside corners rounded by `radius`: the view fills a rounded card.
  void setCornerRadius(qreal radius);
  const HistogramPainter& histogram() const { return painter_; }
  // How many times a new painter asked for a repaint.
  int repaintRequests() const { return repaintRequests_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  HistogramPainter painter_{{}, 0.0};
  qreal cornerRadius_ = 0;
  int repaintRequests_ = 0;
};

} // namespace veskar::review
