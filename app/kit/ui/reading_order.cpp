#include "kit/ui/reading_order.h"

#include "kit/ui/keys_lists.h"
#include "kit/ui/keys_routes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace veskar::kit {
namespace {

// A scroll area that only scrolls what it holds (not a list or a text of its own).
bool isPlainScroller(const QWidget* w) {
  return qobject_cast<const QAbstractScrollArea*>(w) != nullptr && !isKeysControl(w);
}

enum class Mode {
  live,     // shown and enabled stops, a list by its current item
  liveAll,  // shown and enabled stops, every item of a list
  everyStop // every stop, for Qt's chain
};

class Walk {
public:
  Walk(QWidget* root, Mode mode) : root_(root), mode_(mode) {}

  ReadingOrder order;

  void widget(QWidget* w) {
    if (w == nullptr || !seen_.insert(w).second) return;
    if (w != root_) {
      if (w->isWindow() || isKeysRoute(w) || isKeysFloating(w)) return;
      // A part folded away to nothing (a bar given no height in a low window) holds no stop.
      if (live() && (w->isHidden() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0)) return;
    }
    order.met.push_back(w);
    const int at = static_cast<int>(order.met.size()) - 1;
    if (isKeysList(w) && w != root_ && live()) {
      // One stop: the item the keys are on, or were on last; all of them where the keys
      // look for a neighbour. The list's other parts (a bar of chips above its rows) are
      // read as any part is.
      QWidget* current = mode_ == Mode::live ? currentKeysListItem(w) : nullptr;
      const auto visitItem = [&](QWidget* item) {
        if (mode_ == Mode::liveAll || item == current) widget(item);
      };
      if (QLayout* layout = w->layout()) {
        std::vector<QWidget*> parts;
        collect(layout, parts);
        for (QWidget* part : parts) {
          if (keysListItemOf(w, part) == part)
            visitItem(part);
          else
            widget(part);
        }
      } else if (mode_ == Mode::live && current == nullptr && keysListRowsUnmade(w)) {
        // Its rows out of view are not made: the list stands for the row Tab makes.
        order.stops.push_back(at);
      } else {
        for (QWidget* item : keysListItems(w))
          visitItem(item);
      }
      return;
    }
    if (w != root_ &&
        (isKeysControl(w) || (takesTabStop(w) && !isPlainScroller(w) && w->layout() == nullptr &&
                              w->focusProxy() == nullptr && !holdsWidgets(w)))) {
      if (isStop(w)) order.stops.push_back(at);
      return;
    }
    const size_t before = order.stops.size();
    // A focusable container (a tappable card, a tab widget whose proxy is its bar) is a
    // stop before what it holds; the part walked (a route, a dialog's barrier) holds the
    // keys at times but is no stop of its own.
    const bool self = w != root_ && isStop(w) && !isPlainScroller(w);
    if (self) order.stops.push_back(at);
    if (QWidget* proxy = w->focusProxy(); proxy != nullptr && w->isAncestorOf(proxy)) seen_.insert(proxy);
    if (isKeysList(w) && w != root_) {
      for (QWidget* item : keysListItems(w))
        widget(item);
    } else if (QLayout* layout = w->layout()) {
      item(layout);
    }
    // Widgets placed by hand (and a scroll area's viewport) come after the laid-out ones.
    std::vector<QWidget*> placed;
    for (QObject* child : w->children())
      if (child->isWidgetType() && !seen_.count(static_cast<QWidget*>(child)))
        placed.push_back(static_cast<QWidget*>(child));
    if (placed.size() > 1) {
      const bool rtl = w->layoutDirection() == Qt::RightToLeft;
      std::stable_sort(placed.begin(), placed.end(), [rtl](const QWidget* a, const QWidget* b) {
        if (a->y() != b->y()) return a->y() < b->y();
        return rtl ? a->geometry().right() > b->geometry().right() : a->x() < b->x();
      });
    }
    for (QWidget* child : placed)
      widget(child);
    const bool inner = order.stops.size() > before + (self ? 1 : 0);
    // A scroll area of text alone is a stop for its keys to scroll it, while it has more than
    // it shows.
    if (w != root_ && isPlainScroller(w) && !inner && takesTabStop(w) && isStop(w) &&
        (!live() || scrolls(static_cast<const QAbstractScrollArea*>(w))))
      order.stops.insert(order.stops.begin() + static_cast<long>(before), at);
    if (isPlainScroller(w) && inner && mode_ == Mode::everyStop) w->setFocusPolicy(Qt::NoFocus);
  }

private:
  bool live() const { return mode_ != Mode::everyStop; }

  static bool scrolls(const QAbstractScrollArea* area) {
    return area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
  }

  static bool holdsWidgets(const QWidget* w) {
    for (const QObject* child : w->children())
      if (child->isWidgetType()) return true;
    return false;
  }

  bool isStop(const QWidget* w) const {
    if (!takesTabStop(w)) return false;
    if (!live()) return true;
    const QWidget* proxy = w->focusProxy();
    while (proxy != nullptr && proxy->focusProxy() != nullptr)
      proxy = proxy->focusProxy();
    return proxy == nullptr || (proxy->isEnabled() && proxy->isVisibleTo(root_));
  }

  // The widgets of `layout` in reading order, through the layouts inside it.
  static void collect(QLayout* layout, std::vector<QWidget*>& out) {
    for (QLayoutItem* inner : inReadingOrder(layout)) {
      if (QWidget* w = inner->widget())
        out.push_back(w);
      else if (QLayout* nested = inner->layout())
        collect(nested, out);
    }
  }

  void item(QLayoutItem* entry) {
    if (QWidget* w = entry->widget()) {
      widget(w);
    } else if (QLayout* layout = entry->layout()) {
      for (QLayoutItem* inner : inReadingOrder(layout))
        item(inner);
    }
  }

  // A box keeps its items in the order it lays them out from its start (the start of a
  // box running the other way is its end); a grid or a form keeps them in the order they
  // were added, and is read row by row from the start side.
  static std::vector<QLayoutItem*> inReadingOrder(QLayout* layout) {
    struct Placed {
      int row, column;
      QLayoutItem* item;
    };
    std::vector<Placed> placed;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* form = qobject_cast<QFormLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* inner = layout->itemAt(i);
      if (inner == nullptr) continue;
      int row = 0, column = i;
      if (grid != nullptr) {
        int rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      } else if (form != nullptr) {
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(i, &row, &role);
        column = static_cast<int>(role);
      }
      placed.push_back({row, column, inner});
    }
    if (grid != nullptr || form != nullptr)
      std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
      });
    if (auto* box = qobject_cast<QBoxLayout*>(layout);
        box != nullptr &&
        (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
      std::reverse(placed.begin(), placed.end());
    std::vector<QLayoutItem*> out;
    out.reserve(placed.size());
    for (const Placed& p : placed)
      out.push_back(p.item);
    return out;
  }

  QWidget* root_;
  Mode mode_;
  std::unordered_set<const QWidget*> seen_;
};

ReadingOrder walk(QWidget* root, Mode mode) {
  Walk w(root, mode);
  if (root != nullptr) w.widget(root);
  return std::move(w.order);
}

} // namespace

bool takesTabStop(const QWidget* w) {
  const QWidget* proxy = w->focusProxy();
  return proxy != nullptr ? w->isAncestorOf(proxy) : (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool isKeysControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

int ReadingOrder::stopOf(const QWidget* widget) const {
  if (widget == nullptr) return -1;
  // The deepest stop holding it: a control's inner part, or the proxy of a compound.
  int found = -1;
  for (int i = 0; i < count(); ++i) {
    const QWidget* s = stop(i);
    const QWidget* proxy = s->focusProxy();
    while (proxy != nullptr && proxy->focusProxy() != nullptr)
      proxy = proxy->focusProxy();
    if (s == widget || proxy == widget) return i;
    if (s->isAncestorOf(widget) && (found < 0 || stop(found)->isAncestorOf(s))) found = i;
  }
  return found;
}

int ReadingOrder::placeOf(const QWidget* widget) const {
  const auto it = std::find(met.begin(), met.end(), widget);
  return it == met.end() ? -1 : static_cast<int>(it - met.begin());
}

ReadingOrder liveReadingOrder(QWidget* root) {
  return walk(root, Mode::live);
}

ReadingOrder liveReadingOrderOfAll(QWidget* root) {
  return walk(root, Mode::liveAll);
}

std::vector<QWidget*> allStopsInReadingOrder(QWidget* root) {
  const ReadingOrder order = walk(root, Mode::everyStop);
  std::vector<QWidget*> stops;
  stops.reserve(order.stops.size());
  for (int i = 0; i < order.count(); ++i)
    stops.push_back(order.stop(i));
  return stops;
}

} // namespace veskar::kit
