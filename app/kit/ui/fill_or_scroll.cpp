#include "kit/ui/fill_or_scroll.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLayout>
#include <QListView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace veskar::kit {

// Where the filler stands in the column: the column's layout sees the least height the
// filler scrolls in, or, while the whole column scrolls, the height that shows all of it.
class FillOrScrollSlot : public QWidget {
public:
  FillOrScrollSlot(QWidget* filler, int least, FillOrScrollArea::FullHeight fullHeight, QWidget* parent)
      : QWidget(parent), filler_(filler), least_(std::max(0, least)), fullHeight_(std::move(fullHeight)) {
    setObjectName(filler->objectName() + QStringLiteral("Slot"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  }

  QWidget* filler() const { return filler_; }
  int least() const { return least_; }
  bool setLeast(int least) {
    least = std::max(0, least);
    if (least == least_) return false;
    least_ = least;
    updateGeometry();
    return true;
  }
  bool whole() const { return whole_; }
  bool pinned() const { return holder_ != nullptr; }
  int shownHeight() const { return pinned() ? 0 : whole_ ? full_ : least_; }

  // Stands the filler in `holder` (out of the column, which then sees no height of it), or
  // back in the slot (none). Returns whether that changed.
  bool pinTo(QWidget* holder) {
    if (holder == holder_) return false;
    const bool hidden = filler_->testAttribute(Qt::WA_WState_ExplicitShowHide) && filler_->isHidden();
    holder_ = holder;
    moving_ = true;
    filler_->setParent(holder != nullptr ? holder : this);
    if (holder == nullptr) filler_->setGeometry(rect());
    filler_->setVisible(!hidden);
    moving_ = false;
    updateGeometry();
    return true;
  }
  // Whether the filler is being moved between the slot and a holder (its hiding then is
  // no hiding of the filler's own).
  bool moving() const { return moving_; }

  // Returns whether the height the column sees changed.
  bool setWhole(bool whole) {
    if (whole == whole_) return false;
    whole_ = whole;
    for (auto& [area, policy] : ownScrolling())
      area->setVerticalScrollBarPolicy(whole ? Qt::ScrollBarAlwaysOff : policy);
    if (whole) full_ = measureFull();
    updateGeometry();
    return true;
  }
  // The height that shows all the filler holds, at the width it has.
  int measureFull() const {
    const int width = this->width() > 0 ? this->width() : filler_->sizeHint().width();
    int full = 0;
    if (fullHeight_) {
      full = fullHeight_(width);
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(filler_)) {
      full = FillOrScrollArea::fullHeightOf(area);
    } else {
      full = filler_->sizeHint().height();
    }
    // Never taller than a widget may be (a list of a few hundred thousand rows).
    return std::clamp(full, least_, QWIDGETSIZE_MAX / 2);
  }
  // Measures the full height again (what the filler holds changed, or its width).
  bool remeasure() {
    if (!whole_) return false;
    const int full = measureFull();
    if (full == full_) return false;
    full_ = full;
    updateGeometry();
    return true;
  }

  QSize sizeHint() const override { return {filler_->sizeHint().width(), shownHeight()}; }
  QSize minimumSizeHint() const override { return {filler_->minimumSizeHint().width(), shownHeight()}; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (!pinned()) filler_->setGeometry(rect());
    // The full height is taken at the width the filler has.
    if (event->size().width() != event->oldSize().width()) remeasure();
  }

private:
  // The parts of the filler that scroll up and down by themselves (not one inside
  // another), with the way they scroll when they do.
  std::vector<std::pair<QAbstractScrollArea*, Qt::ScrollBarPolicy>>& ownScrolling() {
    std::vector<QAbstractScrollArea*> areas;
    if (auto* own = qobject_cast<QAbstractScrollArea*>(filler_)) {
      areas.push_back(own);
    } else {
      for (auto* area : filler_->findChildren<QAbstractScrollArea*>()) {
        bool inOther = false;
        for (QWidget* up = area->parentWidget(); up && up != filler_ && !inOther; up = up->parentWidget())
          inOther = qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        if (!inOther) areas.push_back(area);
      }
    }
    // Parts made since keep the way they scroll as they were made.
    std::erase_if(policies_, [&](const auto& entry) {
      return std::find(areas.begin(), areas.end(), entry.first) == areas.end();
    });
    for (QAbstractScrollArea* area : areas) {
      const bool known = std::any_of(policies_.begin(), policies_.end(),
                                     [area](const auto& entry) { return entry.first == area; });
      if (!known) policies_.emplace_back(area, area->verticalScrollBarPolicy());
    }
    return policies_;
  }

  QWidget* filler_;
  int least_;
  FillOrScrollArea::FullHeight fullHeight_;
  bool whole_ = false;
  int full_ = 0;
  QWidget* holder_ = nullptr;
  bool moving_ = false;
  std::vector<std::pair<QAbstractScrollArea*, Qt::ScrollBarPolicy>> policies_;
};

int FillOrScrollArea::fullHeightOf(const QAbstractScrollArea* area) {
  const int frame = 2 * area->frameWidth();
  if (const auto* scroll = qobject_cast<const QScrollArea*>(area)) {
    const QWidget* content = scroll->widget();
    if (content == nullptr) return frame;
    const int inner = std::max(1, scroll->width() - frame);
    const int h =
        content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    return frame + std::max(h, content->minimumSizeHint().height());
  }
  if (const auto* view = qobject_cast<const QAbstractItemView*>(area)) {
    const QAbstractItemModel* model = view->model();
    const int rows = model ? model->rowCount(view->rootIndex()) : 0;
    if (rows == 0) return frame + view->minimumSizeHint().height();
    const auto* list = qobject_cast<const QListView*>(view);
    const int spacing = list ? list->spacing() : 0;
    int h = spacing;
    if (list && list->uniformItemSizes()) {
      h += rows * (view->sizeHintForRow(0) + 2 * spacing);
    } else {
      for (int row = 0; row < rows; ++row)
        h += view->sizeHintForRow(row) + 2 * spacing;
    }
    return frame + h;
  }
  return area->sizeHint().height();
}

FillOrScrollArea::FillOrScrollArea(QWidget* content, QWidget* filler, int least, FullHeight fullHeight,
                                   QWidget* parent)
    : QScrollArea(parent), filler_(filler) {
  setObjectName(QStringLiteral("fillOrScroll"));
  setFrameShape(QFrame::NoFrame);
  // Laid out here (below): the column as tall as the room, or as tall as it is whole.
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);

  slot_ = new FillOrScrollSlot(filler, least, std::move(fullHeight), content);
  const bool hidden = filler->testAttribute(Qt::WA_WState_ExplicitShowHide) && filler->isHidden();
  if (QLayout* column = content->layout()) delete column->replaceWidget(filler, slot_);
  filler->setParent(slot_);
  filler->setVisible(!hidden);
  slot_->setVisible(!hidden);
  filler->installEventFilter(this);
  setWidget(content);
  content->installEventFilter(this);
  // What a list holds, and what a part that scrolls holds, changes its full height.
  const auto watch = [this](QWidget* part) {
    if (auto* view = qobject_cast<QAbstractItemView*>(part); view && view->model()) {
      QAbstractItemModel* model = view->model();
      const auto again = [this] {
        if (slot_->whole()) QTimer::singleShot(0, this, [this] { layOut(); });
      };
      connect(model, &QAbstractItemModel::rowsInserted, this, again);
      connect(model, &QAbstractItemModel::rowsRemoved, this, again);
      connect(model, &QAbstractItemModel::modelReset, this, again);
      connect(model, &QAbstractItemModel::layoutChanged, this, again);
    }
    if (auto* scroll = qobject_cast<QScrollArea*>(part); scroll && scroll->widget())
      scroll->widget()->installEventFilter(this);
  };
  watch(filler);
  for (auto* part : filler->findChildren<QAbstractScrollArea*>())
    watch(part);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Moves made while the column is laid out are the area's own; any other is the person's
  // (the bar, the wheel, keys, a field taking the focus).
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (!laying_ && !placing_) scrolledByPerson_ = true;
  });
  // A new range (the content laid out, or shown at last) places the column anew before the
  // bar keeps its value within it.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
    if (scrolledByPerson_) return;
    if (pinsList_ && slot_->whole()) {
      showListTop();
    } else if (verticalScrollBar()->value() > max) {
      placing_ = true;
      verticalScrollBar()->setValue(max);
      placing_ = false;
    }
  });
}

void FillOrScrollArea::measureAgain() {
  if (slot_->remeasure()) layOut();
}

void FillOrScrollArea::setFillerLeast(int least) {
  if (slot_->setLeast(least)) layOut();
}

bool FillOrScrollArea::scrollsWhole() const {
  return slot_->whole();
}

int FillOrScrollArea::columnHeightAt(int width) const {
  const QWidget* content = widget();
  if (content == nullptr) return 0;
  // A column of wrapped lines asks its height at the width; else its own hint.
  if (content->hasHeightForWidth()) return content->heightForWidth(width);
  return std::max(content->sizeHint().height(), content->minimumSizeHint().height());
}

// The column's height at a width with the filler at its least height, whatever the
// column sees of it now.
int FillOrScrollArea::leastColumnHeightAt(int width) const {
  const int h = columnHeightAt(width);
  if (slot_->isHidden()) return h;
  return h - slot_->shownHeight() + slot_->least();
}

bool FillOrScrollArea::listPinned() const {
  return slot_->pinned();
}

void FillOrScrollArea::showListAgain() {
  scrolledByPerson_ = false;
  layOut();
}

void FillOrScrollArea::setPinsList(bool pins) {
  if (pins == pinsList_) return;
  pinsList_ = pins;
  layOut();
}

// As tall as the column with all the filler holds: a dialog round it that has the room
// shows every row without scrolling.
int FillOrScrollArea::wholeColumnHeightAt(int width) const {
  const int least = leastColumnHeightAt(width);
  return slot_->isHidden() ? least : least - slot_->least() + slot_->measureFull();
}

QSize FillOrScrollArea::sizeHint() const {
  const QWidget* content = widget();
  if (content == nullptr) return QScrollArea::sizeHint();
  const int f = 2 * frameWidth();
  const int width = content->sizeHint().width();
  return {width + f, wholeColumnHeightAt(width) + f};
}

QSize FillOrScrollArea::minimumSizeHint() const {
  const QWidget* content = widget();
  if (content == nullptr) return QScrollArea::minimumSizeHint();
  const int f = 2 * frameWidth();
  // Lower than the column, it scrolls: room for a line or two of it at least, so that a
  // dialog round it that gives it little room need not scroll as well.
  constexpr int kLeastShown = 48;
  return {content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + f,
          std::min(kLeastShown, leastColumnHeightAt(content->sizeHint().width())) + f};
}

bool FillOrScrollArea::hasHeightForWidth() const {
  return widget() != nullptr && widget()->hasHeightForWidth();
}

int FillOrScrollArea::heightForWidth(int width) const {
  const int f = 2 * frameWidth();
  return wholeColumnHeightAt(std::max(1, width - f)) + f;
}

bool FillOrScrollArea::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) layOut();
  return QScrollArea::event(event);
}

bool FillOrScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filler_ && !slot_->moving() &&
      (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
    slot_->setVisible(event->type() == QEvent::ShowToParent);
  } else if (event->type() == QEvent::LayoutRequest) {
    if (watched == widget()) {
      updateGeometry();
      layOut();
    } else if (slot_->whole()) {
      layOut(); // a part of the filler laid itself out again: its full height may differ
    }
  }
  return QScrollArea::eventFilter(watched, event);
}

void FillOrScrollArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  layOut();
}

void FillOrScrollArea::placePinned() {
  if (!slot_->pinned()) return;
  const QRect view = viewport()->geometry();
  filler_->setGeometry(view.x(), view.bottom() + 1, view.width(), slot_->least());
}

// The column across the whole width, as tall as the room, when that holds it with the
// filler at its least; else beside a scroll bar, as tall as it is with the filler whole.
void FillOrScrollArea::layOut() {
  QWidget* content = widget();
  if (content == nullptr || laying_) return;
  laying_ = true;
  const int f = 2 * frameWidth();
  const int full = std::max(1, width() - f);
  const int room = std::max(0, height() - f);
  const bool fits = leastColumnHeightAt(full) <= room;
  const int inner = std::max(1, full - verticalScrollBar()->sizeHint().width());
  const bool pin = !fits && pinsList_ && !slot_->isHidden() && room - slot_->least() >= kPinnedTopLeast;
  if (fits) {
    slot_->setWhole(false);
    slot_->pinTo(nullptr);
    setViewportMargins(0, 0, 0, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content->resize(full, room);
  } else if (pin) {
    // The parts above scroll by themselves over the list, which keeps its least height
    // under them, in view.
    slot_->setWhole(false);
    slot_->pinTo(this);
    setViewportMargins(0, 0, 0, slot_->least());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content->resize(inner, columnHeightAt(inner));
    placePinned();
    filler_->raise();
  } else {
    slot_->pinTo(nullptr);
    setViewportMargins(0, 0, 0, 0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    slot_->setWhole(true);
    // Laid out at its width first: the filler's full height is taken at the width it has.
    content->resize(inner, content->height());
    if (QLayout* column = content->layout()) column->activate();
    slot_->remeasure();
    content->resize(inner, columnHeightAt(inner));
    if (pinsList_) showListTop();
  }
  laying_ = false;
}

// The list's top, as high as its least height while there is the room, stands at the
// bottom of the room; a room lower than that shows the list from its top, and lower still
// its first row whole, what stands over the row (a bar of buttons) scrolled above.
void FillOrScrollArea::showListTop() {
  if (scrolledByPerson_ || slot_->isHidden()) return;
  const int room = viewport()->height();
  const int top = slot_->mapTo(widget(), QPoint()).y();
  int value = std::max(0, top + std::min(slot_->least(), room) - room);
  auto* view = qobject_cast<QAbstractItemView*>(filler_);
  if (view == nullptr) view = filler_->findChild<QAbstractItemView*>();
  if (view != nullptr && view->isVisibleTo(filler_) && view->model() != nullptr &&
      view->model()->rowCount(view->rootIndex()) > 0) {
    const QRect row = view->visualRect(view->model()->index(0, 0, view->rootIndex()));
    const int rowTop = view->viewport()->mapTo(widget(), row.topLeft()).y();
    // Some air under the row while the room has it; the row's top never cut.
    value = std::min(std::max(value, rowTop + row.height() + kRowAir - room), std::max(0, rowTop));
  }
  placing_ = true;
  verticalScrollBar()->setValue(value);
  placing_ = false;
}

} // namespace veskar::kit
