#pragma once

// Walks a window with Tab as a person does and judges what the keys meet: every stop a
// control that is on view, enabled and named, in the reading order of a right-to-left
// page (top to bottom, and along a line from right to left), no stop on what only shows
// (a symbol, a label, a scroll area around controls), and every button on view reached.
#include "kit/ui/keys_lists.h"
#include "kit/ui/tap_frame.h"
#include "support/print_qstring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace veskar::testing {

inline QString tabName(const QWidget* w) {
  if (w == nullptr) return QStringLiteral("(none)");
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += "#" + w->objectName();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
    name += " \"" + b->text() + "\"";
  else if (!w->accessibleName().isEmpty())
    name += " \"" + w->accessibleName() + "\"";
  return name;
}

// The focused widget, or the one its focus is handed to.
inline QWidget* focusedStop() {
  QWidget* w = QApplication::focusWidget();
  return w;
}

// The stops met by pressing `key` (Tab or Backtab) from the focus as it is, until the
// focus comes back to the first stop met, stays put, or leaves `scope`; at most `limit`
// presses. The widget holding the focus before the first press is not counted unless
// the walk comes back to it.
inline QList<QWidget*> walkTab(QWidget* scope, Qt::Key key = Qt::Key_Tab, int limit = 200) {
  QList<QWidget*> stops;
  for (int i = 0; i < limit; ++i) {
    QWidget* from = focusedStop();
    QTest::keyClick(from != nullptr ? from : scope->window(), key);
    QWidget* now = focusedStop();
    if (now == nullptr || now == from || !(now == scope || scope->isAncestorOf(now))) {
      if (now != nullptr && now != from) stops << now; // the one outside, for the report
      break;
    }
    if (!stops.isEmpty() && now == stops.front()) break;
    stops << now;
  }
  return stops;
}

// A widget that is a control a person runs or types in.
inline bool isTabControl(const QWidget* w) {
  if (const auto* tap = qobject_cast<const kit::TapFrame*>(w)) return tap->tappable();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// True when a person hears or reads what `button` is: its text, its accessible name or
// tool tip, or a label it holds (a row drawn inside a button).
inline bool buttonHasName(const QAbstractButton* button) {
  if (!button->text().isEmpty() || !button->accessibleName().isEmpty() || !button->toolTip().isEmpty())
    return true;
  for (const QLabel* label : button->findChildren<QLabel*>())
    if (!label->text().isEmpty() && !label->isHidden()) return true;
  return false;
}

// A choice of an exclusive group: Tab stops on the group's chosen one only, and the
// arrows move between them (Qt's rule for radio buttons).
inline bool inExclusiveGroup(const QAbstractButton* button) {
  return button->isCheckable() &&
         (button->autoExclusive() || (button->group() != nullptr && button->group()->exclusive()));
}

// Where `w` stands in `ancestor` as the page is read: within a scroll area's content at
// its place there (whatever has been scrolled), and held to the area's view where it
// leaves it, so that what a scroll area holds reads before what stands under the area.
inline QRect tabPlace(const QWidget* w, const QWidget* ancestor) {
  QRect at(QPoint(0, 0), w->size());
  for (const QWidget* up = w; up != nullptr && up != ancestor; up = up->parentWidget()) {
    const QWidget* parent = up->parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    if (area != nullptr && area->viewport() == parent) {
      // `up` is the content: its offset is the scroll's; the view shows its start.
      const QRect view = parent->rect();
      const int top = std::clamp(at.top(), view.top(), std::max(view.top(), view.bottom() - at.height()));
      const int left = std::clamp(at.left(), view.left(), std::max(view.left(), view.right() - at.width()));
      at.moveTo(left, top);
      at = at.intersected(view); // a part taller than the view reads where it shows
    } else {
      at.translate(up->pos());
    }
  }
  return at;
}

// The nearest widget holding both.
inline const QWidget* commonAncestor(const QWidget* a, const QWidget* b) {
  for (const QWidget* up = a; up != nullptr; up = up->parentWidget())
    if (up == b || up->isAncestorOf(b)) return up;
  return nullptr;
}

// The part of `common` that holds `w` (`w` itself when it is one).
inline const QWidget* branchOf(const QWidget* w, const QWidget* common) {
  for (const QWidget* up = w; up != nullptr; up = up->parentWidget())
    if (up->parentWidget() == common) return up;
  return nullptr;
}

// Whether `item` holds `w`, itself or through the layouts inside it.
inline bool layoutHolds(QLayoutItem* item, const QWidget* w) {
  if (item->widget() != nullptr) return item->widget() == w;
  if (QLayout* layout = item->layout())
    for (int i = 0; i < layout->count(); ++i)
      if (layoutHolds(layout->itemAt(i), w)) return true;
  return false;
}

// The places of the two items of the innermost layout of `common` that hold `a` and `b`
// apart (two columns of sections, each a layout of its own); none when no layout does.
inline std::optional<std::pair<QRect, QRect>> layoutParts(const QWidget* common, const QWidget* a,
                                                          const QWidget* b) {
  QLayout* layout = common->layout();
  while (layout != nullptr) {
    QLayoutItem *holdsA = nullptr, *holdsB = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* item = layout->itemAt(i);
      if (holdsA == nullptr && layoutHolds(item, a)) holdsA = item;
      if (holdsB == nullptr && layoutHolds(item, b)) holdsB = item;
    }
    if (holdsA == nullptr || holdsB == nullptr) return std::nullopt;
    if (holdsA != holdsB) return std::pair{holdsA->geometry(), holdsB->geometry()};
    layout = holdsA->layout();
  }
  return std::nullopt;
}

// True when `b` comes after `a` in reading order: lower, or on the same line and further
// along it, from the right in a right-to-left part and from the left in a left-to-right one
// (a strip of figures laid out as printed). Two parts side by side (the rail beside the
// page, two columns of a form, of widgets or of layouts) are read one whole before the
// other, from the start side.
inline bool readsAfter(const QWidget* a, const QWidget* b) {
  const QWidget* common = commonAncestor(a, b);
  if (common == nullptr) return true;
  const bool rtl = common->layoutDirection() == Qt::RightToLeft;
  const QWidget* partA = branchOf(a, common);
  const QWidget* partB = branchOf(b, common);
  if (partA != nullptr && partB != nullptr && partA != partB) {
    QRect pa = tabPlace(partA, common), pb = tabPlace(partB, common);
    if (const auto parts = layoutParts(common, partA, partB)) std::tie(pa, pb) = *parts;
    const int overlap = std::min(pa.bottom(), pb.bottom()) - std::max(pa.top(), pb.top());
    const bool apart = pa.right() < pb.left() || pb.right() < pa.left();
    if (apart && overlap * 2 >= std::min(pa.height(), pb.height()))
      return rtl ? pb.center().x() < pa.center().x() : pb.center().x() > pa.center().x();
  }
  const QRect ra = tabPlace(a, common), rb = tabPlace(b, common);
  const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
  const bool sameLine = overlap * 2 >= std::min(ra.height(), rb.height());
  if (!sameLine) return rb.center().y() > ra.center().y();
  return rtl ? rb.center().x() < ra.center().x() : rb.center().x() > ra.center().x();
}

// The steps of a Tab chain that go against the reading order. A chain walked round comes
// back to the top once: one step back is its wrap, more are faults.
inline QStringList tabOrderSteps(const QList<QWidget*>& chain) {
  QStringList back;
  for (qsizetype i = 1; i < chain.size(); ++i)
    if (!readsAfter(chain[i - 1], chain[i]))
      back << "out of reading order: " + tabName(chain[i]) + " after " + tabName(chain[i - 1]);
  if (back.size() == 1) back.clear();
  return back;
}

// What is wrong with a walk's stops, one line each; empty when all is well. Custom stops
// that a person runs by keys (a tappable row, a strip of choices) are named in `runs`.
inline QStringList tabFaults(QWidget* scope, const QList<QWidget*>& stops,
                             const QList<const QWidget*>& runs = {}) {
  QStringList faults;
  for (QWidget* w : stops) {
    if (!(w == scope || scope->isAncestorOf(w))) {
      faults << "leaves the scope for " + tabName(w);
      continue;
    }
    if (!w->isVisible() || !w->isEnabled()) faults << "stops on a hidden or disabled " + tabName(w);
    const bool control = isTabControl(w) || runs.contains(w);
    if (!control) faults << "stops on what only shows: " + tabName(w);
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !buttonHasName(b))
      faults << "stops on a nameless button (a symbol?): " + tabName(w);
  }
  QList<QWidget*> inside;
  for (QWidget* w : stops)
    if (scope->isAncestorOf(w)) inside << w;
  faults << tabOrderSteps(inside);
  // Every button on view and enabled is reached: by Tab, or, in a list that is one stop,
  // by the arrows to its item and Tab from there (only the current item's are Tab stops).
  for (QAbstractButton* b : scope->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(scope->window()) || !b->isEnabled() ||
        b->testAttribute(Qt::WA_TransparentForMouseEvents) || inExclusiveGroup(b))
      continue;
    if (QWidget* list = kit::keysListOf(b);
        list != nullptr && kit::keysListItemOf(list, b) != kit::currentKeysListItem(list))
      continue;
    if (!stops.contains(b)) faults << "never reached: " + tabName(b);
  }
  return faults;
}

} // namespace veskar::testing
