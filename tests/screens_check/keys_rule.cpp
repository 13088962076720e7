#include "keys_rule.h"

#include "designer/ui/stepper.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/focus_mark.h"
#include "kit/ui/keys_routes.h"
#include "support/tab_walk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace veskar::testing {
namespace {

bool takesTabNow(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr && w->isEnabled();
}

// A scroll area that only scrolls what it holds, and holds a control that Tab stops on.
bool scrollsControls(const QWidget* w) {
  if (qobject_cast<const QAbstractScrollArea*>(w) == nullptr || isTabControl(w)) return false;
  for (const QWidget* inner : w->findChildren<QWidget*>())
    if (inner->isVisibleTo(w) && takesTabNow(inner) && !qobject_cast<const QAbstractScrollArea*>(inner))
      return true;
  return false;
}

// The most stops a walk goes through before it calls the cycle endless.
constexpr int kWalkLimit = 250;
// A counter is driven to its bound when that is this many steps away at most.
constexpr int kCounterSteps = 5;

void keysWalkSettle() {
  QApplication::sendPostedEvents();
  QApplication::processEvents();
}

QString keysName(const QWidget* w) {
  return tabName(w);
}

// Where `w` stands in `window`, cut to what the parts round it show of it.
QRect shownPart(const QWidget* w, const QWidget* window) {
  QRect clip(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* up = w->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
    clip &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  return clip;
}

// Why the stop `w` is not on view, or empty: out of its scroll areas, only partly in view
// where it would fit whole, or under something laid over it.
QString notOnView(QWidget* w, QWidget* window) {
  const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
  const QRect shown = shownPart(w, window);
  if (shown.isEmpty()) return "out of view";
  for (const QWidget* up = w->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
    if (area == nullptr || area->viewport() != up) continue;
    if (w->width() <= up->width() && w->height() <= up->height() && shown != whole)
      return "only part of it in view";
    break;
  }
  QWidget* at = window->childAt(shown.center());
  if (at != nullptr && at != w && !w->isAncestorOf(at) && !at->isAncestorOf(w) && !kit::keysFloatingOf(at))
    return "under " + keysName(at);
  return {};
}

bool drawsOwnMark(const QWidget* w) {
  return w->property("veskarOwnFocusMark").toBool();
}

// The control whose part `w` is (a spin box's field), else `w`.
QWidget* controlOf(QWidget* w) {
  for (QWidget* up = w->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
    if (up->focusProxy() == w) return up;
  return w;
}

double keysLuminance(QRgb c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The largest contrast between a pixel of `before` and the same pixel of `after`.
double largestChange(const QImage& before, const QImage& after) {
  double best = 1;
  const int h = std::min(before.height(), after.height()), w = std::min(before.width(), after.width());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double a = keysLuminance(before.pixel(x, y)), b = keysLuminance(after.pixel(x, y));
      best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
  return best;
}

// What the walk leaves as it found it: the keys, and every scroll area's place.
class WalkState {
public:
  WalkState(QWidget* window, QWidget* top) : window_(window), top_(top), focus_(window->focusWidget()) {
    ringShown_ = kit::focusMarkShown() != nullptr;
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
      places_.push_back({area, area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()});
  }
  ~WalkState() {
    // Keys that were nowhere go to the route, which shows no mark (a control left with them
    // would draw its own).
    if (focus_ && focus_->isVisible())
      focus_->setFocus(ringShown_ ? Qt::TabFocusReason : Qt::MouseFocusReason);
    else if (top_)
      top_->setFocus(Qt::MouseFocusReason);
    for (const Place& p : places_) {
      if (!p.area) continue;
      p.area->horizontalScrollBar()->setValue(p.h);
      p.area->verticalScrollBar()->setValue(p.v);
    }
    keysWalkSettle();
  }

private:
  struct Place {
    QPointer<QAbstractScrollArea> area;
    int h, v;
  };
  QPointer<QWidget> window_;
  QPointer<QWidget> top_;
  QPointer<QWidget> focus_;
  bool ringShown_ = false;
  std::vector<Place> places_;
};

// The counter standing at `place` of `window` (the one driven, or the one made anew in
// its place), or none.
designer::Stepper* counterAt(QWidget* window, const QRect& place) {
  for (designer::Stepper* counter : window->findChildren<designer::Stepper*>())
    if (counter->isVisible() &&
        QRect(counter->mapTo(window, QPoint(0, 0)), counter->size()).intersects(place))
      return counter;
  return nullptr;
}

// Drives the counters of `route` to a bound a few steps away by Space and back; says
// where the keys went astray.
QStringList counterFaults(QWidget* route, QWidget* window) {
  QStringList faults;
  int driven = 0;
  std::vector<QPointer<designer::Stepper>> counters;
  for (designer::Stepper* counter : route->findChildren<designer::Stepper*>())
    counters.emplace_back(counter);
  for (const QPointer<designer::Stepper>& counter : counters) {
    if (driven >= 2) break;
    if (!counter || !counter->isVisible() || !counter->isEnabled()) continue;
    const bool rising = counter->plusButton()->isEnabled();
    QToolButton* start = rising ? counter->plusButton() : counter->minusButton();
    if (!start->isEnabled() || (start->focusPolicy() & Qt::TabFocus) == 0) continue;
    const QRect place(counter->mapTo(window, QPoint(0, 0)), counter->size());
    const auto away = [&](designer::Stepper* c) { return rising ? c->plusButton() : c->minusButton(); };
    const auto back = [&](designer::Stepper* c) { return rising ? c->minusButton() : c->plusButton(); };
    start->setFocus(Qt::TabFocusReason);
    keysWalkSettle();
    int presses = 0;
    bool bound = false;
    while (presses < kCounterSteps) {
      designer::Stepper* now = counterAt(window, place);
      if (now == nullptr || window->focusWidget() != away(now)) break;
      QTest::keyClick(away(now), Qt::Key_Space);
      keysWalkSettle();
      ++presses;
      now = counterAt(window, place);
      if (now != nullptr && !away(now)->isEnabled()) {
        bound = true;
        break;
      }
    }
    ++driven;
    designer::Stepper* now = counterAt(window, place);
    if (bound && (now == nullptr || window->focusWidget() != back(now)))
      faults << QString("a counter at its bound hands the keys to %1, not to its other button")
                    .arg(keysName(window->focusWidget()));
    // Back to the value it had.
    for (int i = 0; i < presses; ++i) {
      now = counterAt(window, place);
      if (now == nullptr || !back(now)->isEnabled()) break;
      back(now)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(back(now), Qt::Key_Space);
      keysWalkSettle();
    }
  }
  return faults;
}

} // namespace

// A stop met by the walk: the widget, and what tells one made anew in its place (a row's
// button remade as the list scrolled) for the same stop.
struct WalkStop {
  QPointer<QWidget> widget;
  QString name;
  QPointer<QWidget> parent;
  QRect place;
  QString said;

  explicit WalkStop(QWidget* w)
      : widget(w), name(w->objectName()), parent(w->parentWidget()), place(w->geometry()), said(keysName(w)) {
  }
  bool is(const QWidget* w) const {
    if (w == nullptr) return false;
    if (w == widget.data()) return true;
    return !name.isEmpty() && w->objectName() == name && w->parentWidget() == parent.data() &&
           w->geometry() == place;
  }
};

QStringList keysWalkFaults(QWidget* window) {
  QStringList faults;
  // With a menu open the keys are the menu's.
  if (window == nullptr || !window->isVisible() || qobject_cast<QDialog*>(window) ||
      window->windowType() == Qt::Popup || QApplication::activePopupWidget() != nullptr)
    return faults;
  // The keys go to the active window: the one walked is made it, as a person's click would.
  QPointer<QWidget> active = QApplication::activeWindow();
  if (active != window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
  }
  // The window active before is active again after (none: none is), so that what the
  // pointer last hovered over is not lit by the walk.
  const bool wasActive = active != nullptr;
  const auto reactivate = qScopeGuard([active, wasActive, window] {
    if (active && active != window && active->isVisible())
      QApplication::setActiveWindow(active);
    else if (!wasActive)
      QApplication::setActiveWindow(nullptr);
  });
  keysWalkSettle();
  QPointer<QWidget> top = kit::topKeysRoute(window);
  WalkState state(window, top);
  top->setFocus(Qt::OtherFocusReason);
  keysWalkSettle();

  std::vector<WalkStop> stops;
  QList<QPointer<QWidget>> ownMarks;
  const auto met = [&stops](const QWidget* w) {
    return std::any_of(stops.begin(), stops.end(), [w](const WalkStop& stop) { return stop.is(w); });
  };
  for (int i = 0; i < kWalkLimit; ++i) {
    QWidget* from = window->focusWidget();
    QTest::keyClick(from != nullptr ? from : window, Qt::Key_Tab);
    keysWalkSettle();
    QWidget* now = window->focusWidget();
    if (now == nullptr) {
      faults << "Tab leaves the keys on nothing";
      break;
    }
    if (!stops.empty() && stops.front().is(now)) break;
    if (now == from || met(now)) {
      if (!stops.empty()) faults << "Tab goes round without coming back to " + stops.front().said;
      break;
    }
    stops.emplace_back(now);
    if (!kit::inTopKeysRoute(now)) faults << "Tab reaches " + keysName(now) + ", which is covered";
    if (const QString why = notOnView(now, window); !why.isEmpty())
      faults << "the stop " + keysName(now) + " is " + why;
    QWidget* control = controlOf(now);
    if (drawsOwnMark(control) || drawsOwnMark(now))
      ownMarks << control;
    else if (kit::focusMarkShown() == nullptr)
      faults << "the stop " + keysName(now) + " shows no mark of the keys";
  }
  if (static_cast<int>(stops.size()) >= kWalkLimit) faults << "Tab never comes back round";

  if (stops.size() > 1 && top) {
    QList<QWidget*> chain;
    for (const WalkStop& stop : stops)
      if (stop.widget) chain << stop.widget;
    // A stop's own parts (the zoom buttons laid over a paper's page) follow it: they are
    // read as the control is, after it.
    if (qobject_cast<kit::AppDialogRoute*>(top) == nullptr && !chain.isEmpty()) {
      const QList<QWidget*> round = chain + QList<QWidget*>{chain.front()};
      QStringList back;
      for (qsizetype i = 1; i < round.size(); ++i)
        if (!round[i - 1]->isAncestorOf(round[i]) && !readsAfter(round[i - 1], round[i]))
          back << "Tab out of reading order: " + tabName(round[i]) + " after " + tabName(round[i - 1]);
      if (back.size() > 1) faults << back; // one step back is the wrap
    }
    // Shift+Tab goes the same way back: the stops met come in Tab's order reversed (a stop
    // shown only near the keys, such as a card's options, or an item a list leaves unmade
    // while out of view, may be passed; one the walk itself brought, such as a box enabled
    // once a text was scrolled to its end, is let be).
    if (stops.front().widget) stops.front().widget->setFocus(Qt::TabFocusReason);
    keysWalkSettle();
    int before = static_cast<int>(stops.size());
    for (std::size_t press = 0; press < stops.size(); ++press) {
      QWidget* from = window->focusWidget();
      QTest::keyClick(from != nullptr ? from : window, Qt::Key_Backtab);
      keysWalkSettle();
      QWidget* now = window->focusWidget();
      int at = -1;
      for (std::size_t j = 0; j < stops.size() && at < 0; ++j)
        if (stops[j].is(now)) at = static_cast<int>(j);
      if (at < 0) continue;
      if (at >= before) {
        faults << "Shift+Tab goes to " + keysName(now) + " after " + keysName(from) + ", not Tab's way back";
        break;
      }
      before = at;
      if (at == 0) break;
    }
  }

  // A control that draws its own mark: what it draws as it takes the keys stands out.
  for (const QPointer<QWidget>& control : ownMarks) {
    if (!control || !top) continue;
    // Brought into view by the keys first, then measured where it stands (a list's item
    // left unmade out of view is passed).
    control->setFocus(Qt::TabFocusReason);
    keysWalkSettle();
    if (!control || !control->isVisible() || window->focusWidget() != control) continue;
    const QRect around =
        QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-4, -4, 4, 4) & window->rect();
    top->setFocus(Qt::OtherFocusReason);
    keysWalkSettle();
    const QImage before = window->grab(around).toImage();
    control->setFocus(Qt::TabFocusReason);
    keysWalkSettle();
    const QImage after = window->grab(around).toImage();
    if (const double change = largestChange(before, after); change < 3.0) {
      if (const QByteArray dump = qgetenv("VESKAR_KEYS_WALK_DUMP"); !dump.isEmpty()) {
        static int n = 0;
        before.save(QString("%1/%2-%3-before.png")
                        .arg(QString::fromLocal8Bit(dump))
                        .arg(n)
                        .arg(control->objectName()));
        after.save(QString("%1/%2-%3-after.png")
                       .arg(QString::fromLocal8Bit(dump))
                       .arg(n++)
                       .arg(control->objectName()));
      }
      faults << QString("the stop %1 marks the keys at %2:1, needs 3:1")
                    .arg(keysName(control))
                    .arg(change, 0, 'f', 2);
    }
  }

  if (top) faults << counterFaults(top, window);
  return faults;
}

QString keysFault(const QWidget* w) {
  if (!w->isEnabled()) return {};
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  if (takesTabNow(w)) {
    if (button && button->testAttribute(Qt::WA_TransparentForMouseEvents))
      return QStringLiteral("a symbol drawn as a button takes a stop of the keys and does nothing");
    if (button && !buttonHasName(button))
      return QStringLiteral("a button with no name takes a stop of the keys");
    if (scrollsControls(w))
      return QStringLiteral("a scroll area takes a stop of its own around the controls it holds");
    return {};
  }
  // A control's own parts (a field's clear button, a tab bar's arrows) go with its keys.
  const QWidget* parent = w->parentWidget();
  const bool part = parent != nullptr && (isTabControl(parent) || qobject_cast<const QTabBar*>(parent));
  if (button && !part && !button->testAttribute(Qt::WA_TransparentForMouseEvents) &&
      w->focusProxy() == nullptr && !inExclusiveGroup(button))
    return QStringLiteral("a button a click runs that Tab never reaches");
  return {};
}

QStringList tabOrderFaults(QWidget* window) {
  QStringList faults;
  for (auto* route : window->findChildren<kit::AppDialogRoute*>(Qt::FindDirectChildrenOnly)) {
    if (!route->isVisible() || route->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
    QWidget* panel = route->panel();
    QList<QWidget*> chain;
    for (QWidget* w = panel->nextInFocusChain(); w != nullptr && w != panel; w = w->nextInFocusChain()) {
      if (chain.contains(w)) break;
      if (panel->isAncestorOf(w) && w->isVisibleTo(panel) && takesTabNow(w)) chain << w;
    }
    // Round the chain once, back to its first stop: the one step back up is its wrap.
    if (chain.size() > 1)
      for (const QString& step : tabOrderSteps(chain + QList<QWidget*>{chain.front()}))
        faults << "Tab " + step;
  }
  return faults;
}

} // namespace veskar::testing
