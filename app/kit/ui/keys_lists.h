#pragma once

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace veskar::kit {

// A list of many items of one kind (rows of papers, cards, tiles) is one stop of the keys,
// as a strip of answers is: Tab enters it on its current item, the one the keys were on
// last (else the first), and the next Tab goes on to the item's own controls and then out
// of the list; the arrow keys move between the items, up and down a column and, across
// tiles side by side, along their row too; Home and End go to the first and the last.
// Every `LazyGrid` is such a list; any other container of rows is made one here. Its items
// are its layout's widgets, or the rows it tells (a list whose rows are made as they are
// needed, such as a view's row buttons).
void markKeysList(QWidget* list);
bool isKeysList(const QWidget* widget);

// The rows of a list that makes them as they are needed.
struct KeysListRows {
  std::function<int()> count;
  // The widget of row `index` where it is made now, else none.
  std::function<QWidget*(int index)> itemAt;
  // The widget of row `index`, made now where it is not, and brought into view.
  std::function<QWidget*(int index)> make;
  // The row whose widget holds `widget` (itself or a part of it), or -1.
  std::function<int(const QWidget* widget)> indexOf;
};
void markKeysList(QWidget* list, KeysListRows rows);

// The items of `list` in their order (made ones only, for a list of rows).
std::vector<QWidget*> keysListItems(QWidget* list);
// The nearest list holding `widget` inside one of its items, or none.
QWidget* keysListOf(const QWidget* widget);
// The item of `list` holding `widget`, or none.
QWidget* keysListItemOf(const QWidget* list, const QWidget* widget);
// The item the keys enter `list` on: the one holding them, else the one they were on last
// while it is still shown, else the first shown.
QWidget* currentKeysListItem(QWidget* list);
// Notes that the keys went to `widget`: the lists holding it take its item as current.
void noteKeysListFocus(QWidget* widget);

// A list of rows none of whose rows is made on view now (scrolled out of view): it still
// takes the keys, on the row they were on last (else the first), made as they come.
bool keysListRowsUnmade(QWidget* list);
// Makes the row of `list` the keys enter it on, and gives its first stop; none for a list
// of no rows.
QWidget* enterKeysList(QWidget* list);

// Runs an arrow key, Home or End pressed on `focused` (an item of a list, or a button of
// one): the keys go to the item it leads to. False when the key is not one of those or
// leads nowhere in a list.
bool moveInKeysList(QWidget* focused, const QKeyEvent* key);

} // namespace veskar::kit
