#include "height_rules.h"

#include "kit/ui/line_clamp_label.h"
#include "shown_part.h"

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

} // namespace

std::vector<SurfaceFault> heightFaults(QWidget* window) {
  std::vector<SurfaceFault> out;
  heightRulesSpare(window, out);
  heightRulesNested(window, out);
  return out;
}

} // namespace veskar::testing
