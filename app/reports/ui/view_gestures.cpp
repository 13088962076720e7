#include "reports/ui/view_gestures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace veskar::reports {
namespace {

constexpr double kZoomIn = 1.25;
constexpr double kZoomOut = 0.8;

// Moves a scroll area's content while the left button is held on its viewport.
class DragToPan : public QObject {
public:
  explicit DragToPan(QScrollArea* area) : QObject(area), area_(area) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      last_ = e->globalPosition().toPoint();
      dragging_ = true;
      area_->viewport()->setCursor(Qt::ClosedHandCursor);
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      const QPoint delta = now - last_;
      last_ = now;
      // Right to left: the horizontal bar runs the other way.
      const int dx = area_->layoutDirection() == Qt::RightToLeft ? delta.x() : -delta.x();
      area_->horizontalScrollBar()->setValue(area_->horizontalScrollBar()->value() + dx);
      area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->value() - delta.y());
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      dragging_ = false;
      area_->viewport()->setCursor(Qt::OpenHandCursor);
      return true;
    default:
      return false;
    }
  }

private:
  QScrollArea* area_;
  QPoint last_;
  bool dragging_ = false;
};

} // namespace

void installDragToPan(QScrollArea* area) {
  area->viewport()->installEventFilter(new DragToPan(area));
  area->viewport()->setCursor(Qt::OpenHandCursor);
}

std::optional<double> zoomFactorAskedBy(const QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return std::nullopt;
  return event->angleDelta().y() > 0 ? kZoomIn : kZoomOut;
}

std::optional<double> zoomFactorAskedBy(const QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return std::nullopt;
  if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) return kZoomIn;
  if (event->key() == Qt::Key_Minus) return kZoomOut;
  return std::nullopt;
}

} // namespace veskar::reports
