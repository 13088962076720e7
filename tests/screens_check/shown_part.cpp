#include "shown_part.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veskar::testing {

QRect shownPart(const QWidget* w, const QWidget* window) {
  QRect part = w->rect();
  for (const QWidget* up = w; up != window; up = up->parentWidget()) {
    const QWidget* parent = up->parentWidget();
    if (!parent || up->isWindow()) return {};
    part = part.translated(up->pos()).intersected(parent->rect());
    if (part.isEmpty()) return {};
  }
  return part;
}

namespace {

// Paint at least this opaque hides what lies under it: a dialog's shade (54 % black)
// does, a shadow's faint edge does not.
constexpr int kCoveringAlpha = 64;

} // namespace

Covers::Covers(QWidget* window) : window_(window) {
  // The windows of the window's own shown over it: its menus, a dialog of its own.
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || other->windowType() == Qt::ToolTip) continue;
    if (const QWidget* owner = other->parentWidget(); owner && owner->window() == window)
      windowsOver_ << other->frameGeometry();
  }
}

double Covers::paintedShare(QWidget* above, const QRect& shown) {
  auto it = paintings_.find(above);
  if (it == paintings_.end()) {
    QImage painting(above->size(), QImage::Format_ARGB32_Premultiplied);
    painting.fill(Qt::transparent);
    above->render(&painting, QPoint(), QRegion(), QWidget::DrawChildren);
    it = paintings_.insert(above, painting);
  }
  const QPoint origin = above->mapTo(window_, QPoint());
  const QRect over = shown.intersected(QRect(origin, above->size())).translated(-origin);
  if (over.isEmpty()) return 0;
  // Sampled on a grid of about 400 points.
  const int step = std::max(1, static_cast<int>(std::sqrt(shown.width() * shown.height() / 400.0)));
  int painted = 0;
  int all = 0;
  for (int y = shown.top(); y <= shown.bottom(); y += step)
    for (int x = shown.left(); x <= shown.right(); x += step) {
      ++all;
      const QPoint at = QPoint(x, y) - origin;
      if (over.contains(at) && qAlpha(it->pixel(at)) >= kCoveringAlpha) ++painted;
    }
  return all ? static_cast<double>(painted) / all : 0;
}

bool Covers::cover(const QWidget* w, const QRect& shown) {
  if (shown.isEmpty()) return false;
  const QPoint centre = window_->mapToGlobal(shown.center());
  for (const QRect& over : windowsOver_)
    if (over.contains(centre)) return true;
  for (const QWidget* level = w; level != window_ && level->parentWidget(); level = level->parentWidget()) {
    // The parent's children after `level` stand above it, the last one on top.
    const QObjectList& siblings = level->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (!above || above->isWindow() || !above->isVisibleTo(window_)) continue;
      if (!QRect(above->mapTo(window_, QPoint()), above->size()).intersects(shown)) continue;
      if (paintedShare(above, shown) >= 0.5) return true;
    }
  }
  return false;
}

} // namespace veskar::testing
