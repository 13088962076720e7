#pragma once

class QWidget;

namespace veskar::kit {

// The program's one rule for the keys, on every page, panel, sheet and dialog alike.
//
// Only the top route takes the keys (kit/ui/keys_routes.h): the last full page, dialog or
// sheet laid over the window, else the window's own content. What it covers is out of the
// keys until it is on view again: Tab never reaches it, a focus given to it (a covered
// page remade under the route) goes back to the top route, and its shortcuts do not run.
// Each route remembers the control that had its keys; when the route over it closes, the
// keys come back to that control (or, where it is gone, to its like or its neighbour, see
// below), never to nothing.
//
// Tab and Shift+Tab go round the top route's stops in its reading order
// (kit/ui/reading_order.h): right to left, top to bottom, the navigation rail first, a
// panel's controls together, whatever the order the widgets were made in, and as they are
// made lazily or made anew; no site chains its Tab order by hand. A widget floating over
// every route (the toast) takes its stops after the top route's. A list of many items is
// one stop with the arrows inside it (kit/ui/keys_lists.h). The arrow keys on a button
// that is no choice of a group move as Tab and Shift+Tab do, within the same route.
//
// The keys never drop. When the control holding them is disabled, hidden or deleted (a
// counter's button at its bound, a row remade, an arrangement left), they go to its like
// (the control of the same name, or of the same kind and words, in the same place among
// its fellows) where one takes keys; else to its nearest neighbour in the smallest group
// around it that has one (the counter's other button, the row's other control); never to
// nothing, never to a far control, never to a control that leaves or destroys (a back, a
// "إلغاء", a delete: `avoidHandingKeysTo`). Where every control of its group is disabled
// too (a busy panel), the route holds the keys, and the control gets them back once it is
// enabled again. A like made a moment later (a view made anew after the old one went)
// takes them from the neighbour or the route that held them meanwhile.
//
// A page's shortcut is made with `Qt::WidgetWithChildrenShortcut` on the page, so that it
// runs only while the keys are in it; a shortcut of a covered route does not run.
//
// It holds from the start of every program of widgets that links the kit (and is installed
// again with the theme and by the first route); calling it again does nothing.
void installKeysRule();

// Marks `control` (a back, a cancel, a delete) as one the keys are never handed to when
// the control that held them goes. The words "رجوع", "إلغاء" and "إغلاق", words that begin
// with "حذف", and the error tone mark a button so already.
void avoidHandingKeysTo(QWidget* control);
bool keysAvoid(const QWidget* control);

// Moves the keys of the window of `from` to the next (or previous) stop of its top route,
// as Tab (or Shift+Tab) does; true when they moved.
bool moveKeys(QWidget* from, bool next);

// Tells the rule that the routes of `window` changed (one was pushed, hidden or is
// closing): the keys go to the top route's control when they are elsewhere.
void keysRouteChanged(QWidget* window);

} // namespace veskar::kit
