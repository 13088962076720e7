#pragma once

#include <QByteArray>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace veskar::kit {

// What the keys rule keeps of the control that had a route's keys, so that it can find the
// control again, its like or its neighbour after the control went (kit/ui/keys_rule.h).
struct KeysRecord {
  QPointer<QWidget> control;
  QPointer<QWidget> route;
  QString name;
  QByteArray kind;
  QString words; // its text, else its tooltip or accessible name
  QRect place;   // in the route's coordinates
  // Its parents from the nearest up to the route: the groups it stood in.
  std::vector<QPointer<QWidget>> groups;

  bool empty() const { return route.isNull(); }
};

// The record of `control`, a widget of `route`.
KeysRecord recordOf(QWidget* control, QWidget* route);

// Whether `widget` takes the keys now: enabled, shown in its window, and taking focus.
bool takesKeysNow(const QWidget* widget);
// The nearest part round the control of `record` that can hold the keys for a moment
// (shown and enabled), else its route.
QWidget* keysHolderOf(const KeysRecord& record);

// Where the keys go when the control of `record` cannot hold them (gone, hidden,
// disabled): the control itself while it still takes them; gone or hidden, its like (of
// its name, or kind and words) nearest its place; else, in the smallest group around it
// (or around a disabled like) that has one, its nearest neighbour that neither leaves nor
// destroys. A disabled control whose group's other controls are all disabled too (a
// busy panel) has none: the group holds the keys (`park`) until it is enabled again.
struct KeysHeir {
  QWidget* widget = nullptr;
  bool like = false; // the control itself or its like
  QWidget* park = nullptr;
};
KeysHeir keysHeirOf(const KeysRecord& record);

// The memory of a route: the record of the control that had its keys last, a child of the
// route so that it goes with it.
class RouteKeys : public QObject {
public:
  static RouteKeys* of(QWidget* route, bool make = true);
  KeysRecord last;

private:
  using QObject::QObject;
};

} // namespace veskar::kit
