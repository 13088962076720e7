#include "kit/ui/keys_memory.h"

#include "kit/ui/keys_rule.h"
#include "kit/ui/reading_order.h"

#include <QAbstractButton>

#include <limits>

namespace veskar::kit {
namespace {

QString wordsOf(const QWidget* w) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
    return button->text();
  if (!w->toolTip().isEmpty()) return w->toolTip();
  return w->accessibleName();
}

QRect placeIn(const QWidget* w, const QWidget* route) {
  if (w == route || !route->isAncestorOf(w)) return QRect(QPoint(0, 0), w->size());
  return QRect(w->mapTo(route, QPoint(0, 0)), w->size());
}

bool sameKind(const KeysRecord& record, const QWidget* w) {
  if (record.kind != w->metaObject()->className()) return false;
  if (!record.name.isEmpty()) return w->objectName() == record.name;
  return !record.words.isEmpty() && wordsOf(w) == record.words;
}

qint64 distance(const QRect& a, const QRect& b) {
  const QPoint d = a.center() - b.center();
  return qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
}

// A group is on view in its route: shown, as are the parts round it up to the route.
bool groupShown(const QWidget* group, const QWidget* route) {
  return group == route || (route->isAncestorOf(group) && group->isVisibleTo(route) && group->isEnabled());
}

// In `group`, the stop nearest the record's place that neither leaves nor destroys (the
// record's own control left out).
QWidget* neighbourIn(QWidget* group, const KeysRecord& record) {
  const ReadingOrder order = liveReadingOrderOfAll(group);
  QWidget* best = nullptr;
  qint64 bestDistance = std::numeric_limits<qint64>::max();
  for (int i = 0; i < order.count(); ++i) {
    QWidget* stop = order.stop(i);
    if (stop == record.control.data() || !takesKeysNow(stop) || keysAvoid(stop)) continue;
    const qint64 d = distance(placeIn(stop, record.route), record.place);
    if (d < bestDistance) {
      bestDistance = d;
      best = stop;
    }
  }
  return best;
}

// The control of the route nearest the record's place that is its like (of its name, or
// of its kind and words), shown, whether it takes the keys or not; none.
QWidget* nearestLike(const KeysRecord& record) {
  if (record.route.isNull() || (record.name.isEmpty() && record.words.isEmpty())) return nullptr;
  QWidget* best = nullptr;
  qint64 bestDistance = std::numeric_limits<qint64>::max();
  const QList<QWidget*> named = record.name.isEmpty() ? record.route->findChildren<QWidget*>()
                                                      : record.route->findChildren<QWidget*>(record.name);
  for (QWidget* w : named) {
    if (w == record.control.data() || !sameKind(record, w) || !w->isVisibleTo(record.route)) continue;
    const qint64 d = distance(placeIn(w, record.route), record.place);
    if (d < bestDistance) {
      bestDistance = d;
      best = w;
    }
  }
  return best;
}

// Whether the record's control still stands in its route, shown (it may be disabled).
bool stillThere(const KeysRecord& record) {
  return record.control && record.route && record.route->isAncestorOf(record.control) &&
         record.control->isVisibleTo(record.route);
}

// Whether `group` holds a control other than the record's that Tab would stop at were it
// not disabled.
bool holdsDisabledStop(const QWidget* group, const KeysRecord& record) {
  for (const QWidget* w : group->findChildren<QWidget*>()) {
    if (w == record.control.data() || w->isEnabled() || (w->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (w->isVisibleTo(record.route)) return true;
  }
  return false;
}

} // namespace

RouteKeys* RouteKeys::of(QWidget* route, bool make) {
  auto* keys = route->findChild<RouteKeys*>(QStringLiteral("routeKeys"), Qt::FindDirectChildrenOnly);
  if (keys == nullptr && make) {
    keys = new RouteKeys(route);
    keys->setObjectName(QStringLiteral("routeKeys"));
  }
  return keys;
}

bool takesKeysNow(const QWidget* widget) {
  return widget != nullptr && widget->isEnabled() && widget->isVisibleTo(widget->window()) &&
         !widget->window()->isHidden() && widget->focusPolicy() != Qt::NoFocus;
}

KeysRecord recordOf(QWidget* control, QWidget* route) {
  KeysRecord record;
  if (control == nullptr || route == nullptr) return record;
  record.control = control;
  record.route = route;
  record.name = control->objectName();
  record.kind = control->metaObject()->className();
  record.words = wordsOf(control);
  record.place = placeIn(control, route);
  for (QWidget* w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
    record.groups.emplace_back(w);
    if (w == route) break;
  }
  return record;
}

KeysHeir keysHeirOf(const KeysRecord& record) {
  KeysHeir heir;
  if (record.route.isNull()) return heir;
  if (takesKeysNow(record.control) && record.route->isAncestorOf(record.control)) {
    heir.widget = record.control;
    heir.like = true;
    return heir;
  }
  // Gone or hidden: its like takes its place (the same control made anew, or shown in the
  // other arrangement). A like that is disabled (a counter's button remade at its bound)
  // stands for it: the keys go to its neighbour, never to a like further away (another
  // counter's button).
  KeysRecord anchor = record;
  if (!stillThere(record)) {
    if (QWidget* like = nearestLike(record)) {
      if (takesKeysNow(like)) {
        heir.widget = like;
        heir.like = true;
        return heir;
      }
      anchor = recordOf(like, record.route);
    }
  }
  const bool disabled = stillThere(anchor) && !anchor.control->isEnabled();
  for (const QPointer<QWidget>& group : anchor.groups) {
    if (group.isNull() || !groupShown(group, anchor.route)) continue;
    heir.widget = neighbourIn(group, anchor);
    if (heir.widget != nullptr) return heir;
    if (disabled && holdsDisabledStop(group, anchor)) {
      heir.park = group;
      return heir;
    }
  }
  return heir;
}

QWidget* keysHolderOf(const KeysRecord& record) {
  for (const QPointer<QWidget>& group : record.groups)
    if (group && groupShown(group, record.route)) return group;
  return record.route;
}

} // namespace veskar::kit
