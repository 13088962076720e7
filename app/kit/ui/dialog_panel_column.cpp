#include "kit/ui/dialog_panel_column.h"

#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veskar::kit {

DialogPanelColumn::DialogPanelColumn(QWidget* parent) : QLayout(parent) {
  setSpacing(0);
}

DialogPanelColumn::~DialogPanelColumn() {
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void DialogPanelColumn::addContent(QWidget* content) {
  addChildWidget(content);
  content_ = new QWidgetItem(content);
  addItem(content_);
}

void DialogPanelColumn::addWidget(QWidget* widget) {
  addChildWidget(widget);
  addItem(new QWidgetItem(widget));
}

void DialogPanelColumn::addSpacing(int height) {
  addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

void DialogPanelColumn::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* DialogPanelColumn::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* DialogPanelColumn::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  if (item == content_) content_ = nullptr;
  invalidate();
  return item;
}

int DialogPanelColumn::count() const {
  return static_cast<int>(items_.size());
}

int DialogPanelColumn::innerWidth(int width) const {
  const QMargins m = contentsMargins();
  return std::max(0, width - m.left() - m.right());
}

int DialogPanelColumn::asks(const QLayoutItem* item, int width) {
  if (item->isEmpty()) return 0;
  // A part laid out by its width asks what it lays out there: its least height is measured
  // at some other width and may say more than it needs.
  if (item->hasHeightForWidth())
    return std::clamp(item->heightForWidth(width), 0, item->maximumSize().height());
  return std::clamp(item->sizeHint().height(), item->minimumSize().height(),
                    std::max(item->minimumSize().height(), item->maximumSize().height()));
}

QList<int> DialogPanelColumn::heightsIn(int width, int height) const {
  const QMargins m = contentsMargins();
  const int inner = innerWidth(width);
  const int room = std::max(0, height - m.top() - m.bottom());
  QList<int> heights(items_.size(), 0);
  QList<int> least(items_.size(), 0);
  int asked = 0;
  int canGive = 0;
  for (int i = 0; i < items_.size(); ++i) {
    const QLayoutItem* item = items_.at(i);
    if (item == content_ || item->isEmpty()) continue;
    heights[i] = asks(item, inner);
    least[i] = std::min(heights[i], item->minimumSize().height());
    asked += heights[i];
    canGive += heights[i] - least[i];
  }
  const int contentLeast = content_ && !content_->isEmpty() ? content_->minimumSize().height() : 0;
  const int deficit = contentLeast - (room - asked);
  if (deficit > 0 && canGive > 0) {
    // The content is down to its least height: the others give way, each in proportion to
    // what it can give.
    const double share = std::min(1.0, static_cast<double>(deficit) / canGive);
    for (int i = 0; i < items_.size(); ++i)
      heights[i] -= static_cast<int>(std::ceil((heights[i] - least[i]) * share));
  }
  if (content_ && !content_->isEmpty()) {
    int others = 0;
    for (int i = 0; i < items_.size(); ++i)
      if (items_.at(i) != content_) others += heights[i];
    heights[items_.indexOf(content_)] = std::max(0, room - others);
  }
  return heights;
}

void DialogPanelColumn::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const QRect inner = rect.marginsRemoved(contentsMargins());
  const QList<int> heights = heightsIn(rect.width(), rect.height());
  int y = inner.y();
  for (int i = 0; i < items_.size(); ++i) {
    QLayoutItem* item = items_.at(i);
    if (item->isEmpty()) continue;
    item->setGeometry(QRect(inner.x(), y, inner.width(), heights[i]));
    y += heights[i];
  }
}

QSize DialogPanelColumn::sizeHint() const {
  const QMargins m = contentsMargins();
  int w = 0;
  int h = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    w = std::max(w, hint.width());
    h += hint.height();
  }
  return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize DialogPanelColumn::minimumSize() const {
  const QMargins m = contentsMargins();
  int w = 0;
  int h = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize least = item->minimumSize();
    w = std::max(w, least.width());
    h += least.height();
  }
  return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize DialogPanelColumn::maximumSize() const {
  return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
}

bool DialogPanelColumn::hasHeightForWidth() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const QLayoutItem* item) { return !item->isEmpty() && item->hasHeightForWidth(); });
}

int DialogPanelColumn::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  const int inner = innerWidth(width);
  int h = m.top() + m.bottom();
  for (const QLayoutItem* item : items_)
    h += asks(item, inner);
  return h;
}

Qt::Orientations DialogPanelColumn::expandingDirections() const {
  return Qt::Horizontal | Qt::Vertical;
}

void DialogPanelColumn::invalidate() {
  QLayout::invalidate();
}

} // namespace veskar::kit
