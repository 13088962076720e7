#pragma once

#include "committees/committee_roster.h"
#include "model/school/org_structure.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

class QLabel;
class QToolButton;

namespace veskar::committees {

// The students of the school at a glance, for the page's header: total, seated and
// unseated (from 260 wide), the spread over the grades, solid as far as each grade is
// seated (from 420 wide), and a menu with the breakdown per grade grouped by parent.
// Drawn scaled down, the bar itself takes the menu button's place in the Tab order.
class StatsBar : public QWidget {
  Q_OBJECT
public:
  StatsBar(const CommitteesState& state, const model::OrgStructure& structure, QWidget* parent = nullptr);

  // The figures and the bar shown beside the menu at the current width.
  int visibleElements() const;
  QSize sizeHint() const override;
  // Its narrowest line at its own size: the total and the grade menu.
  QSize minimumSizeHint() const override;
  // How much the line is scaled down to fit the bar's width (1: drawn at its own size).
  double scale() const { return scale_; }
  // Where `child` (a view of the line) is drawn in the bar.
  QRectF drawnRect(const QWidget* child) const;

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void adapt(int width);
  void openDrawnMenu();
  QWidget* drawnChildAt(const QPoint& pos) const;
  bool overDrawnMenu(const QPoint& pos) const;

  QWidget* line_;
  QWidget* total_;
  QWidget* assigned_;
  QWidget* unassigned_;
  QWidget* bar_;
  QToolButton* menu_;
  double scale_ = 1.0;
  QPointF drawnOrigin_;
};

} // namespace veskar::committees
