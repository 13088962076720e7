#include "height_rules.h"

#include "kit/ui/line_clamp_label.h"
#include "shown_part.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace veskar::testing {
namespace {

// Spare height a line of text may stand in before it is a gap a person sees: what the
// rounding of a layout's shares leaves.
constexpr int kHeightRulesSpare = 6;
// Height a widget may lack before it is squeezed: what the rounding of a layout's shares
// takes.
constexpr int kHeightRulesSqueezeSlack = 2;

bool heightRulesIsPanel(const QWidget* w) {
  return w->objectName() == QLatin1String("appDialogPanel") ||
         w->objectName() == QLatin1String("appSheetPanel");
}

QString heightRulesText(const QWidget* w) {
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  if (auto* clamp = qobject_cast<const kit::LineClampLabel*>(w)) text = clamp->text();
  text = text.simplified();
  return text.size() > 40 ? text.left(37) + "..." : text;
}

// The height a text widget's lines need at its width (its own set minimum included);
// none for a widget that shows no text.
std::optional<int> heightRulesNeed(const QWidget* w) {
  int need = -1;
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return std::nullopt;
    need = label->wordWrap() ? label->heightForWidth(label->width()) : label->QLabel::sizeHint().height();
  } else if (auto* clamp = qobject_cast<const kit::LineClampLabel*>(w)) {
    if (clamp->text().isEmpty()) return std::nullopt;
    need = clamp->heightForWidth(clamp->width());
  } else {
    return std::nullopt;
  }
  return std::max(need, w->minimumHeight());
}

// The layouts from `layout` down to the one that holds `w` itself.
bool heightRulesChain(QLayout* layout, const QWidget* w, std::vector<QLayout*>& chain) {
  chain.push_back(layout);
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) return true;
    if (QLayout* sub = item->layout(); sub && heightRulesChain(sub, w, chain)) return true;
  }
  chain.pop_back();
  return false;
}

// The height an item of a layout asks for at the width it has: a text its lines, a part
// that lays its content out by its width that content's height, anything else its hint.
// (Every item of a row is as tall as the row: what it stands in tells nothing.)
int heightRulesAsks(const QLayoutItem* item) {
  const int width = item->geometry().width();
  if (QWidget* w = item->widget()) {
    if (const std::optional<int> need = heightRulesNeed(w)) return *need;
    const int own = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    return std::max(own, w->minimumHeight());
  }
  return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

// Whether something beside `branch` (an item of `layout` standing at `box`) in the same
// row asks for as much height as it has: the row's height is then that item's, not spare.
bool heightRulesRowExplains(const QLayout* layout, const QLayoutItem* branch, const QRect& box) {
  if (auto* column = qobject_cast<const QBoxLayout*>(layout);
      column &&
      (column->direction() == QBoxLayout::TopToBottom || column->direction() == QBoxLayout::BottomToTop))
    return false;
  for (int i = 0; i < layout->count(); ++i) {
    const QLayoutItem* item = layout->itemAt(i);
    if (item == branch || item->isEmpty()) continue;
    const QRect g = item->geometry();
    if (g.bottom() < box.top() || g.top() > box.bottom()) continue; // another row
    if (heightRulesAsks(item) >= box.height() - kHeightRulesSpare) return true;
  }
  return false;
}

// Whether `w` is as low as it may be, made that tall by its own minimum (a row or a button
// of a set height): what stands in it has that height by design. Not so for a minimum
// copied from its layout's measure before the layout had its width (a column of wrapped
// text measures itself as narrow and tall then): that is the fault itself.
bool heightRulesStandsAtItsMinimum(const QWidget* w) {
  if (w->minimumHeight() < w->height() - kHeightRulesSpare) return false;
  const QLayout* layout = w->layout();
  if (layout == nullptr || !layout->hasHeightForWidth()) return true;
  const bool copied = std::abs(w->minimumHeight() - layout->totalSizeHint().height()) <= 2;
  return !copied || layout->totalHeightForWidth(w->width()) + kHeightRulesSpare >= w->minimumHeight();
}

// Whether the height `w` stands in, inside `panel`, is set by something beside it on its
// way up to the panel; false when it comes from the panel alone (the dialog gave its
// content more height than it needs).
bool heightRulesExplained(const QWidget* w, const QWidget* panel) {
  while (w != panel) {
    QWidget* parent = w->parentWidget();
    if (parent == nullptr) return true;
    if (auto* area = qobject_cast<const QScrollArea*>(parent->parentWidget());
        area && area->viewport() == parent && area->widget() == w) {
      w = area; // the content of a scroll area stands in the area's box
      continue;
    }
    std::vector<QLayout*> chain;
    if (parent->layout() == nullptr || !heightRulesChain(parent->layout(), w, chain))
      return true; // placed by hand: its height is its own
    const QLayoutItem* branch = nullptr;
    QRect box = w->geometry();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (branch == nullptr) {
        for (int i = 0; i < (*it)->count(); ++i)
          if ((*it)->itemAt(i)->widget() == w) branch = (*it)->itemAt(i);
      }
      if (heightRulesRowExplains(*it, branch, box)) return true;
      branch = *it;
      box = (*it)->geometry();
    }
    if (heightRulesStandsAtItsMinimum(parent)) return true;
    w = parent;
  }
  return false;
}

void heightRulesSpare(QWidget* window, std::vector<SurfaceFault>& out) {
  for (QWidget* panel : window->findChildren<QWidget*>()) {
    if (!heightRulesIsPanel(panel) || !panel->isVisibleTo(window) || panel->height() <= 0) continue;
    int total = 0;
    int most = 0;
    const QWidget* worst = nullptr;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(panel) || w->width() <= 0 || w->height() <= 0) continue;
      const std::optional<int> need = heightRulesNeed(w);
      if (!need) continue;
      const int spare = w->height() - *need;
      if (spare <= kHeightRulesSpare || heightRulesExplained(w, panel)) continue;
      total += spare;
      if (spare > most) most = spare, worst = w;
    }
    if (worst == nullptr) continue;
    out.push_back({panel, "height",
                   QString("is taller than its content: %1 px of spare height, «%2» stands in %3 px more "
                           "than its lines need")
                       .arg(total)
                       .arg(heightRulesText(worst))
                       .arg(most)});
  }
}

bool heightRulesScrolls(const QAbstractScrollArea* area, Qt::Orientation way, const QWidget* window) {
  const QScrollBar* bar = way == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
  return bar->maximum() > bar->minimum() && bar->isVisibleTo(window);
}

void heightRulesNested(QWidget* window, std::vector<SurfaceFault>& out) {
  for (QAbstractScrollArea* inner : window->findChildren<QAbstractScrollArea*>()) {
    if (inner->window() != window || !inner->isVisibleTo(window) || shownPart(inner, window).isEmpty())
      continue;
    for (const Qt::Orientation way : {Qt::Vertical, Qt::Horizontal}) {
      if (!heightRulesScrolls(inner, way, window)) continue;
      for (QWidget* up = inner->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        auto* outer = qobject_cast<QAbstractScrollArea*>(up);
        if (outer == nullptr || !outer->viewport()->isAncestorOf(inner) ||
            !heightRulesScrolls(outer, way, window))
          continue;
        out.push_back(
            {inner, "nested",
             QString("scrolls %1 inside %2#%3, which scrolls %1 too: two scroll bars, one in the other")
                 .arg(way == Qt::Vertical ? "up and down" : "sideways",
                      QString::fromLatin1(outer->metaObject()->className()), outer->objectName())});
        break;
      }
    }
  }
}

// The item of `layout` (or of a layout inside it) that holds `w`.
QLayoutItem* heightRulesItemOf(QLayout* layout, const QWidget* w) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) return item;
    if (QLayout* sub = item->layout())
      if (QLayoutItem* found = heightRulesItemOf(sub, w)) return found;
  }
  return nullptr;
}

// Whether `w` is a part of a scroll area or of a tab bar, placed by the area itself.
bool heightRulesIsAreaPart(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (qobject_cast<const QScrollBar*>(w)) return true;
  auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent) : nullptr;
  return area != nullptr && w != area->viewport();
}

// A widget a layout gave less height than the least it can be laid out in: its least
// height (its minimum, or its minimum size hint) or, for one that lays its content out by
// its width, the height it needs at the width it has. Qt squeezes so when nothing above
// the widget scrolls: its text is cut to a sliver, its buttons lose their words.
void heightRulesSqueezed(QWidget* window, std::vector<SurfaceFault>& out) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || w->window() != window || !w->isVisibleTo(window) || w->width() <= 0 ||
        w->height() <= 0 || heightRulesIsAreaPart(w))
      continue;
    QWidget* parent = w->parentWidget();
    if (parent == nullptr || parent->layout() == nullptr) continue;
    QLayoutItem* item = heightRulesItemOf(parent->layout(), w);
    if (item == nullptr || item->isEmpty()) continue;
    int least = item->minimumSize().height();
    // A text laid out by its width needs its lines. (What a part that holds others asks
    // at its width is the height it likes, not its least; a scroll area's is its
    // content's.)
    if (item->hasHeightForWidth() && w->layout() == nullptr && !qobject_cast<QAbstractScrollArea*>(w))
      least = std::max(least, item->heightForWidth(w->width()));
    least = std::min(least, w->maximumHeight());
    if (w->height() + kHeightRulesSqueezeSlack >= least) continue;
    out.push_back({w, "squeezed",
                   QString("is laid out %1 px high, below the %2 px it needs at its width %3")
                       .arg(w->height())
                       .arg(least)
                       .arg(w->width())});
  }
}

// The least of a sheet's list that must be on view as the sheet opens: about a row.
constexpr int kHeightRulesListInView = 40;

// A list a sheet shows (a view of rows, or a part that scrolls its rows by itself) stands
// on view as the sheet opens: not below the fold of the sheet's own scroll, not a strip.
void heightRulesSheetList(QWidget* window, std::vector<SurfaceFault>& out) {
  for (QWidget* panel : window->findChildren<QWidget*>()) {
    if (panel->objectName() != QLatin1String("appSheetPanel") || !panel->isVisibleTo(window)) continue;
    for (QAbstractScrollArea* list : panel->findChildren<QAbstractScrollArea*>()) {
      if (list->objectName() == QLatin1String("appDialogScroll") || !list->isVisibleTo(window) ||
          list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        continue;
      if (!qobject_cast<QAbstractItemView*>(list) && !qobject_cast<QScrollArea*>(list)) continue;
      const int shown = shownPart(list, window).height();
      if (shown >= std::min(list->height(), kHeightRulesListInView)) continue;
      out.push_back({list, "list",
                     QString("shows %1 px of its %2 as the sheet opens: the list is out of view")
                         .arg(std::max(0, shown))
                         .arg(list->height())});
    }
  }
}

} // namespace

std::vector<SurfaceFault> heightFaults(QWidget* window) {
  std::vector<SurfaceFault> out;
  heightRulesSpare(window, out);
  heightRulesNested(window, out);
  heightRulesSqueezed(window, out);
  heightRulesSheetList(window, out);
  return out;
}

} // namespace veskar::testing
