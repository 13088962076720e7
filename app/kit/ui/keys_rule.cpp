#include "kit/ui/keys_rule.h"

#include "kit/ui/focus_in_view.h"
#include "kit/ui/focus_mark.h"
#include "kit/ui/keys_lists.h"
#include "kit/ui/keys_memory.h"
#include "kit/ui/keys_routes.h"
#include "kit/ui/reading_order.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <functional>

namespace veskar::kit {
namespace {

constexpr char kAvoid[] = "veskarKeysAvoid";

// A window whose keys the rule runs: the program's own, not a pop-up (a menu, a drop-down's
// list) nor one of Qt's own dialogs (a file or print dialog), which run theirs.
bool ruledWindow(const QWidget* window) {
  return window != nullptr && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
         qobject_cast<const QDialog*>(window) == nullptr;
}

bool isTabKey(const QKeyEvent* key) {
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

bool isArrowKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// A button whose arrow keys move the keys on as Tab does (Qt's rule for buttons), rather
// than between the choices of its group or the cells of a view.
bool arrowsMoveOn(const QWidget* w) {
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  if (button == nullptr || button->autoExclusive() || (button->group() && button->group()->exclusive()))
    return false;
  const QWidget* parent = button->parentWidget();
  return parent == nullptr || qobject_cast<const QAbstractItemView*>(parent->parentWidget()) == nullptr;
}

// The stops of the top route of `window` in order, then those floating over it.
ReadingOrder chainOf(QWidget* window) {
  QWidget* top = topKeysRoute(window);
  ReadingOrder order = liveReadingOrder(top);
  for (QObject* child : window->children()) {
    if (!child->isWidgetType()) continue;
    auto* w = static_cast<QWidget*>(child);
    if (!isKeysFloating(w) || w->isHidden()) continue;
    const ReadingOrder floating = liveReadingOrder(w);
    const int offset = static_cast<int>(order.met.size());
    order.met.insert(order.met.end(), floating.met.begin(), floating.met.end());
    for (int stop : floating.stops)
      order.stops.push_back(offset + stop);
  }
  return order;
}

bool shownAndEnabled(const QWidget* w) {
  return w->isEnabled() && w->isVisibleTo(w->window());
}

// The part a compound control (a spin box, a tab widget) hands its keys to.
bool isFocusProxy(const QWidget* w) {
  for (const QWidget* up = w->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
    if (up->focusProxy() == w) return true;
  return false;
}

class KeysRule : public QObject {
public:
  static KeysRule* instance() {
    static QPointer<KeysRule> rule;
    if (rule.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
      rule = new KeysRule(qApp);
    return rule;
  }

  bool move(QWidget* from, bool next) {
    QWidget* window = from != nullptr ? from->window() : nullptr;
    if (window == nullptr || !ruledWindow(window)) return false;
    const ReadingOrder order = chainOf(window);
    if (order.count() == 0) return false;
    QWidget* focus = window->focusWidget();
    int target = -1;
    if (const int at = order.stopOf(focus); at >= 0) {
      target = (at + (next ? 1 : -1) + order.count()) % order.count();
    } else if (const int place = order.placeOf(focus); place >= 0) {
      // The keys are on a part that is no stop (a page, a group holding them): on from
      // its place, into what it holds.
      target = next ? 0 : order.count() - 1;
      for (int i = 0; i < order.count(); ++i) {
        if (order.stops[static_cast<std::size_t>(i)] > place) {
          target = next ? i : (i + order.count() - 1) % order.count();
          break;
        }
      }
    } else {
      target = next ? 0 : order.count() - 1;
    }
    // A list whose rows are out of view: the row the keys enter it on is made (one whose
    // rows take no keys is passed).
    QWidget* to = nullptr;
    for (int tries = 0; tries < order.count() && to == nullptr; ++tries) {
      to = order.stop(target);
      if (isKeysList(to) && !takesTabStop(to)) to = enterKeysList(to);
      target = (target + (next ? 1 : -1) + order.count()) % order.count();
    }
    if (to != nullptr && to != focus) to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

  // The keys of `window` go to its top route when they are elsewhere or on nothing.
  void settle(QWidget* window) {
    if (window == nullptr || !ruledWindow(window) || window->isHidden()) return;
    QWidget* focus = window->focusWidget();
    if (focus != nullptr && inTopKeysRoute(focus) && shownAndEnabled(focus)) return;
    restore(topKeysRoute(window));
  }

  // Gives `route` its keys back: to the control that had them, its like or its neighbour,
  // else to the route itself.
  void restore(QWidget* route) {
    RouteKeys* keys = RouteKeys::of(route, false);
    if (keys == nullptr || keys->last.route != route) {
      give(route);
      return;
    }
    const KeysHeir heir = keysHeirOf(keys->last);
    give(heir.widget != nullptr ? heir.widget : heir.park != nullptr ? heir.park : route);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::KeyPress:
      return keyPress(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Hide:
      if (watched->isWidgetType()) hidden(static_cast<QWidget*>(watched));
      break;
    case QEvent::Show:
      if (watched->isWidgetType() && isKeysRoute(static_cast<QWidget*>(watched)))
        settle(static_cast<QWidget*>(watched)->window());
      break;
    case QEvent::EnabledChange:
      // A control that waited for its group to be enabled again takes its keys back.
      if (parked_.record.control == watched && parked_.holder) unpark();
      break;
    case QEvent::WindowActivate:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        settle(static_cast<QWidget*>(watched));
      break;
    case QEvent::Shortcut:
      // A shortcut of a covered route does not run.
      if (auto* shortcut = qobject_cast<QShortcut*>(watched))
        if (auto* owner = qobject_cast<QWidget*>(shortcut->parent());
            owner != nullptr && ruledWindow(owner->window()) && !inTopKeysRoute(owner))
          return true;
      break;
    default:
      break;
    }
    return false;
  }

private:
  // A control waiting for its group: the part holding its keys meanwhile.
  struct Parked {
    KeysRecord record;
    QPointer<QWidget> holder;
  };

  explicit KeysRule(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &KeysRule::focusChanged);
  }

  void give(QWidget* to) {
    if (to == nullptr) return;
    giving_ = true;
    to->setFocus(Qt::OtherFocusReason);
    giving_ = false;
    remember(QApplication::focusWidget());
  }

  // Notes the control that has the keys now as its route's; a part holding them for a
  // moment (a page, a view's host) is no control.
  void remember(QWidget* now) {
    if (now == nullptr || !ruledWindow(now->window())) return;
    noteKeysListFocus(now);
    QWidget* route = keysRouteOf(now);
    if (route == nullptr || now == route || keysFloatingOf(now) != nullptr) return;
    if ((now->focusPolicy() & Qt::TabFocus) == 0 && !isFocusProxy(now)) return;
    RouteKeys::of(route)->last = recordOf(now, route);
  }

  bool keyPress(QObject* watched, QKeyEvent* key) {
    if (!watched->isWidgetType()) return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* window = receiver->window();
    if (!ruledWindow(window)) return false;
    // Once, as the focused widget (or the window, with none) hears the key; the window's
    // own focus, also while another window is the active one.
    QWidget* focus = window->focusWidget();
    if (receiver != (focus != nullptr ? focus : window)) return false;
    if (isTabKey(key)) {
      const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
      return move(receiver, next);
    }
    const bool listKey = isArrowKey(key->key()) || key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
    if (listKey && moveInKeysList(receiver, key)) return true;
    if (isArrowKey(key->key()) && arrowsMoveOn(receiver) && !(key->modifiers() & ~Qt::KeypadModifier)) {
      const bool rtl = receiver->layoutDirection() == Qt::RightToLeft;
      const bool back = key->key() == Qt::Key_Up || key->key() == (rtl ? Qt::Key_Right : Qt::Key_Left);
      move(receiver, !back);
      return true;
    }
    return false;
  }

  // A widget holding the keys is hidden: before Qt passes them on down its own chain
  // (anywhere in the window), they go on by the rule.
  void hidden(QWidget* w) {
    if (w->isWindow()) return;
    QWidget* window = w->window();
    if (!ruledWindow(window)) return;
    QWidget* focus = window->focusWidget();
    if (focus == nullptr || (focus != w && !w->isAncestorOf(focus))) return;
    if (isKeysRoute(w)) {
      settle(window);
      return;
    }
    if (!inTopKeysRoute(focus)) return;
    handOn(recordFor(focus));
  }

  // The record of `control` as its route keeps it (its place as it was given the keys).
  static KeysRecord recordFor(QWidget* control) {
    QWidget* route = keysRouteOf(control);
    if (RouteKeys* keys = RouteKeys::of(route, false); keys != nullptr && keys->last.control == control)
      return keys->last;
    return recordOf(control, route);
  }

  void focusChanged(QWidget* old, QWidget* now) {
    if (giving_) return;
    if (now != parked_.holder.data()) parked_ = {};
    if (now != nullptr) {
      QWidget* window = now->window();
      if (!ruledWindow(window)) return;
      if (!inTopKeysRoute(now)) {
        // A covered route took the keys (a view of it made anew): they go back on top.
        restore(topKeysRoute(window));
        return;
      }
      // Qt passed the keys on from a control it disabled: they go on by the rule.
      if (old != nullptr && old->window() == window && !shownAndEnabled(old) && inTopKeysRoute(old) &&
          (old->focusPolicy() & Qt::TabFocus) != 0) {
        handOn(recordFor(old));
        return;
      }
      remember(now);
      return;
    }
    if (old == nullptr) return;
    // The window lost its activation: its own focus stays where it was.
    QWidget* window = old->window();
    if (window != nullptr && window->focusWidget() == old) return;
    // Dropped: the control was deleted (it may be part way through its destructor now), or
    // its keys cleared. Once what is being made is made, its like or its neighbour takes
    // them, else the top route's own control.
    QPointer<QWidget> win = window;
    KeysRecord record;
    if (QWidget* route = window != nullptr ? keysRouteOf(old) : nullptr)
      if (RouteKeys* keys = RouteKeys::of(route, false); keys != nullptr && keys->last.control == old)
        record = keys->last;
    later([this, win, record] {
      if (!win || !ruledWindow(win)) return;
      QWidget* focus = win->focusWidget();
      if (focus != nullptr && inTopKeysRoute(focus) && shownAndEnabled(focus)) return;
      QWidget* top = topKeysRoute(win);
      if (record.route == top) {
        const KeysHeir heir = keysHeirOf(record);
        if (heir.widget != nullptr || heir.park != nullptr) {
          give(heir.widget != nullptr ? heir.widget : heir.park);
          return;
        }
      }
      restore(top);
    });
  }

  // The control of `record` lost the keys (hidden or disabled): its like takes them at
  // once where one is on view; else the part round it holds them, and once what is being
  // made is made, they go to its like or its neighbour, or they wait there for the
  // control to be enabled again.
  void handOn(const KeysRecord& record) {
    if (const KeysHeir heir = keysHeirOf(record); heir.like && heir.widget != record.control.data()) {
      give(heir.widget);
      return;
    }
    QWidget* holder = keysHolderOf(record);
    if (holder == nullptr) return;
    give(holder);
    parked_ = {record, holder};
    later([this] {
      if (!parked_.holder || QApplication::focusWidget() != parked_.holder.data()) return;
      const KeysHeir heir = keysHeirOf(parked_.record);
      if (heir.widget != nullptr) {
        parked_ = {};
        give(heir.widget);
      } else if (heir.park != nullptr && heir.park != parked_.holder.data()) {
        QPointer<QWidget> park = heir.park;
        give(park);
        parked_.holder = park;
      }
    });
  }

  void unpark() {
    if (QApplication::focusWidget() != parked_.holder.data() || !takesKeysNow(parked_.record.control)) return;
    QWidget* control = parked_.record.control;
    parked_ = {};
    give(control);
  }

  // Runs `job` once the events posted now (the showing of views just made) have run.
  void later(std::function<void()> job) {
    QMetaObject::invokeMethod(
        this,
        [this, job = std::move(job)]() mutable {
          QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
  }

  bool giving_ = false;
  Parked parked_;
};

} // namespace

void installKeysRule() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  KeysRule::instance();
  keepFocusInView();
  showFocusMarks();
}

// The rule holds in every program of widgets that links the kit, from its start.
Q_COREAPP_STARTUP_FUNCTION(installKeysRule)

void avoidHandingKeysTo(QWidget* control) {
  if (control != nullptr) control->setProperty(kAvoid, true);
}

bool keysAvoid(const QWidget* control) {
  if (control->property(kAvoid).toBool()) return true;
  if (control->property("tone").toString() == QLatin1String("error")) return true;
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  if (button == nullptr) return false;
  static const QStringList leaving{QStringLiteral("رجوع"), QStringLiteral("إلغاء"), QStringLiteral("إغلاق")};
  const QString delete_ = QStringLiteral("حذف");
  for (const QString& words : {button->text(), button->toolTip(), button->accessibleName()})
    if (leaving.contains(words) || words.startsWith(delete_)) return true;
  return false;
}

bool moveKeys(QWidget* from, bool next) {
  KeysRule* rule = KeysRule::instance();
  return rule != nullptr && rule->move(from, next);
}

void keysRouteChanged(QWidget* window) {
  if (KeysRule* rule = KeysRule::instance()) rule->settle(window);
}

} // namespace veskar::kit
