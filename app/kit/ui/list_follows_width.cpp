/*
 * Watches a list's viewport and, when a resize changes its width, queues one new layout of the
 * items for a later event loop turn.
 */
#include "kit/ui/list_follows_width.h"

#include <QEvent>
#include <QListView>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

namespace veskar::kit {
namespace {

class RowsFollowWidth : public QObject {
public:
  explicit RowsFollowWidth(QListView* list) : QObject(list), list_(list) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Resize) return false;
    const auto* resize = static_cast<QResizeEvent*>(event);
    if (resize->size().width() == resize->oldSize().width() || pending_) return false;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the layout runs, so a width change that the layout itself causes can queue
      // another one.
      pending_ = false;
      if (list_) list_->doItemsLayout();
    });
    return false;
  }

private:
  QPointer<QListView> list_;
  bool pending_ = false;
};

} // namespace

void layOutRowsOnWidthChange(QListView* list) {
  list->setResizeMode(QListView::Adjust);
  list->viewport()->installEventFilter(new RowsFollowWidth(list));
}

} // namespace veskar::kit
