#include "kit/ui/keys_lists.h"

#include "kit/ui/lazy_grid.h"
#include "kit/ui/reading_order.h"

#include <memory>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace veskar::kit {
namespace {

constexpr char kList[] = "veskarKeysList";

// The item the keys were on last: a child of the list, so it goes with it.
class ListMemory : public QObject {
public:
  using QObject::QObject;
  QPointer<QWidget> item;
  int index = -1; // of a list of rows: the row, which may be made anew

  static ListMemory* of(QWidget* list, bool make) {
    auto* memory = list->findChild<ListMemory*>(QStringLiteral("keysListMemory"), Qt::FindDirectChildrenOnly);
    if (memory == nullptr && make) {
      memory = new ListMemory(list);
      memory->setObjectName(QStringLiteral("keysListMemory"));
    }
    return memory;
  }
};

// The rows a list tells, a child of the list.
class ListRows : public QObject {
public:
  ListRows(QWidget* list, KeysListRows rows) : QObject(list), rows(std::move(rows)) {
    setObjectName(QStringLiteral("keysListRows"));
  }
  static const KeysListRows* of(const QWidget* list) {
    auto* found = list->findChild<ListRows*>(QStringLiteral("keysListRows"), Qt::FindDirectChildrenOnly);
    return found != nullptr ? &found->rows : nullptr;
  }
  KeysListRows rows;
};

bool shown(const QWidget* item, const QWidget* list) {
  return !item->isHidden() && item->isEnabled() && item->isVisibleTo(list);
}

// The first stop of `item` (itself, or a control it holds), or none.
QWidget* firstStopOf(QWidget* item) {
  if (takesTabStop(item) && item->isEnabled() && !item->isHidden()) return item;
  const ReadingOrder order = liveReadingOrderOfAll(item);
  return order.count() > 0 ? order.stop(0) : nullptr;
}

bool holdsStop(QWidget* item) {
  return firstStopOf(item) != nullptr;
}

// Whether an arrow key pressed on `focused` is the list's to run: on the item itself, or
// on a button of it that is no choice of a group (those move between their choices).
bool arrowsAreTheLists(const QWidget* focused) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(focused))
    return !button->autoExclusive() && (button->group() == nullptr || !button->group()->exclusive());
  return !isKeysControl(focused);
}

} // namespace

void markKeysList(QWidget* list) {
  if (list != nullptr) list->setProperty(kList, true);
}

void markKeysList(QWidget* list, KeysListRows rows) {
  if (list == nullptr) return;
  markKeysList(list);
  delete list->findChild<ListRows*>(QStringLiteral("keysListRows"), Qt::FindDirectChildrenOnly);
  new ListRows(list, std::move(rows));
}

bool isKeysList(const QWidget* widget) {
  return widget != nullptr && widget->property(kList).toBool();
}

std::vector<QWidget*> keysListItems(QWidget* list) {
  std::vector<QWidget*> items;
  if (const KeysListRows* rows = ListRows::of(list)) {
    const int count = rows->count();
    for (int i = 0; i < count; ++i)
      if (QWidget* item = rows->itemAt(i)) items.push_back(item);
    return items;
  }
  if (QLayout* layout = list->layout()) {
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* w = layout->itemAt(i)->widget()) items.push_back(w);
    if (auto* box = qobject_cast<QBoxLayout*>(layout);
        box != nullptr &&
        (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop))
      std::reverse(items.begin(), items.end());
    return items;
  }
  for (QObject* child : list->children())
    if (child->isWidgetType()) items.push_back(static_cast<QWidget*>(child));
  return items;
}

QWidget* keysListOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  for (QWidget* w = widget->parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (isKeysList(w)) return w;
  return nullptr;
}

QWidget* keysListItemOf(const QWidget* list, const QWidget* widget) {
  if (const KeysListRows* rows = ListRows::of(list)) {
    const int index = list->isAncestorOf(widget) ? rows->indexOf(widget) : -1;
    return index >= 0 ? rows->itemAt(index) : nullptr;
  }
  for (auto* w = const_cast<QWidget*>(widget); w != nullptr && w != list; w = w->parentWidget())
    if (w->parentWidget() == list) return w;
  return nullptr;
}

QWidget* currentKeysListItem(QWidget* list) {
  if (QWidget* focus = list->window()->focusWidget(); focus != nullptr && list->isAncestorOf(focus))
    if (QWidget* item = keysListItemOf(list, focus); item != nullptr && shown(item, list)) return item;
  if (ListMemory* memory = ListMemory::of(list, false); memory != nullptr && memory->item) {
    QWidget* item = memory->item;
    if (keysListItemOf(list, item) == item && shown(item, list) && holdsStop(item)) return item;
  }
  for (QWidget* item : keysListItems(list))
    if (shown(item, list) && holdsStop(item)) return item;
  return nullptr;
}

void noteKeysListFocus(QWidget* widget) {
  for (QWidget* list = keysListOf(widget); list != nullptr; list = keysListOf(list))
    if (QWidget* item = keysListItemOf(list, widget)) {
      ListMemory* memory = ListMemory::of(list, true);
      memory->item = item;
      if (const KeysListRows* rows = ListRows::of(list)) memory->index = rows->indexOf(item);
    }
}

bool keysListRowsUnmade(QWidget* list) {
  const KeysListRows* rows = ListRows::of(list);
  if (rows == nullptr || rows->count() <= 0) return false;
  for (QWidget* item : keysListItems(list))
    if (shown(item, list)) return false;
  return true;
}

QWidget* enterKeysList(QWidget* list) {
  const KeysListRows* rows = ListRows::of(list);
  if (rows == nullptr) return nullptr;
  const int count = rows->count();
  if (count <= 0) return nullptr;
  const ListMemory* memory = ListMemory::of(list, false);
  const int index = memory != nullptr && memory->index >= 0 && memory->index < count ? memory->index : 0;
  QWidget* item = rows->make(index);
  return item != nullptr ? firstStopOf(item) : nullptr;
}

bool moveInKeysList(QWidget* focused, const QKeyEvent* key) {
  if (focused == nullptr || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QWidget* list = keysListOf(focused);
  if (list == nullptr || !arrowsAreTheLists(focused)) return false;
  QWidget* item = keysListItemOf(list, focused);
  if (item == nullptr) return false;

  const KeysListRows* rows = ListRows::of(list);
  const std::vector<QWidget*> items = rows != nullptr ? std::vector<QWidget*>{} : keysListItems(list);
  const int count = rows != nullptr ? rows->count() : static_cast<int>(items.size());
  const auto indexOf = [&](const QWidget* w) {
    if (rows != nullptr) return rows->indexOf(w);
    const auto it = std::find(items.begin(), items.end(), w);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  };
  const auto itemAt = [&](int i) -> QWidget* {
    return rows != nullptr ? rows->make(i) : items[static_cast<std::size_t>(i)];
  };
  const int at = indexOf(item);
  if (at < 0) return false;

  // Tiles side by side go along their row by the side arrows, a row away up and down.
  auto* grid = qobject_cast<LazyGrid*>(list);
  const int columns = grid != nullptr ? grid->columnsAt(grid->width()) : 1;
  const bool rtl = list->layoutDirection() == Qt::RightToLeft;
  int step = 0;
  int from = at;
  switch (key->key()) {
  case Qt::Key_Up:
    step = -columns;
    break;
  case Qt::Key_Down:
    step = columns;
    break;
  case Qt::Key_Left:
  case Qt::Key_Right:
    if (columns <= 1) return false;
    step = (key->key() == Qt::Key_Left) == rtl ? 1 : -1;
    break;
  case Qt::Key_Home:
    from = -1;
    step = 1;
    break;
  case Qt::Key_End:
    from = count;
    step = -1;
    break;
  default:
    return false;
  }
  // Items that take no keys (a heading, a line of text) are passed over.
  for (int i = from + step; i >= 0 && i < count; i += step) {
    QWidget* next = itemAt(i);
    if (next == nullptr || !shown(next, list)) continue;
    if (QWidget* stop = firstStopOf(next)) {
      stop->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return true; // at an end: the keys stay
}

} // namespace veskar::kit
