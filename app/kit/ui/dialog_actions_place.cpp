#include "kit/ui/dialog_actions_place.h"

#include "kit/ui/dialog_panel_column.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace veskar::kit {
namespace {

// The box layout of `root`'s column that holds `w`, and its index there.
QBoxLayout* boxHolding(QLayout* root, QWidget* w, int* index) {
  if (root == nullptr) return nullptr;
  if (auto* box = qobject_cast<QBoxLayout*>(root); box != nullptr && box->indexOf(w) >= 0) {
    *index = box->indexOf(w);
    return box;
  }
  for (int i = 0; i < root->count(); ++i)
    if (QLayout* inner = root->itemAt(i)->layout())
      if (QBoxLayout* found = boxHolding(inner, w, index)) return found;
  return nullptr;
}

// The room a field needs to be read whole: the field, the box it stands in with its
// caption, and a little air round them.
constexpr int kFieldAir = 8;

// The field with its caption: the box it stands in, when that is not the content itself.
const QWidget* boxOf(const QWidget* field, const QWidget* content) {
  const QWidget* up = field->parentWidget();
  return up != nullptr && up != content && content->isAncestorOf(up) ? up : field;
}

int roomFor(const QWidget* field, const QWidget* content) {
  const QWidget* box = boxOf(field, content);
  return std::max(box->height(), box->sizeHint().height()) + 2 * kFieldAir;
}

} // namespace

DialogActionsPlace::DialogActionsPlace(QWidget* content, QWidget* actions, QAbstractScrollArea* scroll,
                                       DialogPanelColumn* column, QMargins pinnedMargins, int gap,
                                       FirstField firstField)
    : QObject(scroll), content_(content), actions_(actions), scroll_(scroll), column_(column),
      homeMargins_(actions->contentsMargins()), pinnedMargins_(pinnedMargins), gap_(gap),
      firstField_(std::move(firstField)) {
  if (QWidget* holder = actions->parentWidget(); holder != nullptr && content->isAncestorOf(actions))
    home_ = boxHolding(holder->layout(), actions, &homeIndex_);
  if (firstField_) scroll->installEventFilter(this);
}

void DialogActionsPlace::pin() {
  if (pinned_ || !actions_) return;
  moving_ = true;
  if (home_) home_->removeWidget(actions_);
  actions_->setParent(column_->parentWidget());
  actions_->setContentsMargins(pinnedMargins_);
  column_->addSpacing(gap_);
  column_->addWidget(actions_);
  actions_->show();
  pinned_ = true;
  moving_ = false;
}

void DialogActionsPlace::unpin() {
  if (!pinned_ || !actions_ || !home_) return;
  moving_ = true;
  pinnedHeight_ = actions_->height();
  const int at = column_->indexOf(actions_);
  delete column_->takeAt(at);
  // The gap over the buttons goes with them.
  if (at > 0 && column_->itemAt(at - 1)->spacerItem() != nullptr) delete column_->takeAt(at - 1);
  actions_->setContentsMargins(homeMargins_);
  home_->insertWidget(std::min(homeIndex_, home_->count()), actions_);
  actions_->show();
  pinned_ = false;
  moving_ = false;
  // Once the content is laid out again: the first field comes into view with its caption,
  // and with what stands over it while the room holds that too.
  QTimer::singleShot(0, this, [this] { showFirstField(); });
}

void DialogActionsPlace::showFirstField() {
  auto* scroll = qobject_cast<QScrollArea*>(scroll_.data());
  QWidget* field = firstField_ ? firstField_() : nullptr;
  if (scroll == nullptr || field == nullptr || scroll->widget() == nullptr || pinned_) return;
  const QWidget* box = boxOf(field, content_);
  const int bottom = box->mapTo(scroll->widget(), QPoint(0, box->height())).y() + kFieldAir;
  if (bottom <= scroll->viewport()->height()) {
    scroll->verticalScrollBar()->setValue(0);
  } else {
    scroll->ensureWidgetVisible(const_cast<QWidget*>(box), 0, kFieldAir);
  }
}

int DialogActionsPlace::roomWithButtonsPinned() const {
  const int room = scroll_->height();
  if (pinned_) return room;
  const int buttons = pinnedHeight_ > 0 ? pinnedHeight_ : actions_->sizeHint().height();
  return room - gap_ - buttons;
}

void DialogActionsPlace::follow() {
  if (moving_ || !content_ || !actions_ || !scroll_ || !home_ || scroll_->height() <= 0) return;
  QWidget* field = firstField_ ? firstField_() : nullptr;
  if (field == nullptr) {
    pin();
    return;
  }
  const bool roomy = roomWithButtonsPinned() >= roomFor(field, content_);
  if (roomy) {
    pin();
  } else {
    unpin();
  }
}

bool DialogActionsPlace::eventFilter(QObject* watched, QEvent* event) {
  // Once the panel's column is laid out: the buttons move between layouts, never while
  // one of them lays its parts out.
  if (watched == scroll_ && event->type() == QEvent::Resize && !followPending_) {
    followPending_ = true;
    QTimer::singleShot(0, this, [this] {
      followPending_ = false;
      follow();
    });
  }
  return QObject::eventFilter(watched, event);
}

} // namespace veskar::kit
