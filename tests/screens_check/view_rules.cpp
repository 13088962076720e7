#include "view_rules.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/page_route.h"
#include "shown_part.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace veskar::testing {
namespace {

// The width from which the window shows its wide arrangement.
constexpr int kViewRulesWideWidth = 800;
// What shows of a field that takes the keys: about a line of it.
constexpr int kViewRulesFieldLine = 20;
// A view the screen under a sheet would show as well: no smaller than this (a badge, a
// chip or an icon shown in both is no second showing of the screen's content).
constexpr int kViewRulesLeastViewWidth = 160;
constexpr int kViewRulesLeastViewHeight = 48;

QWidget* viewRulesPanelOf(QWidget* route) {
  if (auto* dialog = qobject_cast<kit::AppDialogRoute*>(route)) return dialog->panel();
  return route;
}

bool viewRulesIsTitle(const QWidget* w) {
  return w->objectName() == QLatin1String("appDialogTitle") ||
         w->objectName() == QLatin1String("appSheetTitle") || w->property("dialogTitle").toBool();
}

// Whether `w` shows on view in `window`: whole, or at least `atLeast` of its height.
bool viewRulesOnView(const QWidget* w, const QWidget* window, int atLeast) {
  const QRect shown = shownPart(w, window);
  return shown.height() + 1 >= std::min(w->height(), atLeast) && shown.width() > 0;
}

void viewRulesOpening(QWidget* window, QWidget* route, std::vector<SurfaceFault>& out) {
  QWidget* panel = viewRulesPanelOf(route);
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0) continue;
    if (viewRulesIsTitle(w) && qobject_cast<QLabel*>(w) && !viewRulesOnView(w, window, w->height()))
      out.push_back({w, "opening", "the title is out of view: what the dialog is for does not show"});
    if (qobject_cast<QProgressBar*>(w) && !viewRulesOnView(w, window, w->height()))
      out.push_back({w, "opening", "the progress of what runs is out of view"});
  }
  QWidget* focused = QApplication::focusWidget();
  if (focused && focused != panel && panel->isAncestorOf(focused) && focused->isVisibleTo(window) &&
      !qobject_cast<QAbstractScrollArea*>(focused) && !viewRulesOnView(focused, window, kViewRulesFieldLine))
    out.push_back(
        {focused, "opening", "takes the keys out of view: what is typed goes where the eye is not"});
}

// The kinds of view (the program's own widgets, not the kit's small parts) shown in
// `widgets`, each with one of its widgets.
QHash<QString, QWidget*> viewRulesViews(const QList<QWidget*>& widgets, QWidget* window) {
  QHash<QString, QWidget*> views;
  for (QWidget* w : widgets) {
    const QString kind = QString::fromLatin1(w->metaObject()->className());
    if (!kind.startsWith(QLatin1String("veskar::")) || kind.startsWith(QLatin1String("veskar::kit::")))
      continue;
    if (w->width() < kViewRulesLeastViewWidth || w->height() < kViewRulesLeastViewHeight) continue;
    if (!w->isVisibleTo(window) || shownPart(w, window).isEmpty()) continue;
    views.insert(kind, w);
  }
  return views;
}

bool viewRulesIsRoute(const QWidget* w) {
  return qobject_cast<const kit::AppDialogRoute*>(w) != nullptr ||
         qobject_cast<const kit::PageRoute*>(w) != nullptr;
}

} // namespace

std::vector<SurfaceFault> viewFaults(QWidget* window) {
  std::vector<SurfaceFault> out;
  QList<QWidget*> routes; // in the order they stand, the lowest first
  for (QObject* child : window->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && viewRulesIsRoute(w) && w->isVisibleTo(window)) routes << w;
  }
  for (QWidget* route : routes)
    if (qobject_cast<kit::AppDialogRoute*>(route)) viewRulesOpening(window, route, out);
  if (window->width() < kViewRulesWideWidth) return out;
  for (qsizetype i = 0; i < routes.size(); ++i) {
    QWidget* route = routes.at(i);
    // What stands under the route: the screen and the routes below it.
    QList<QWidget*> under;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      bool over = false;
      for (qsizetype j = i; j < routes.size() && !over; ++j)
        over = routes.at(j) == w || routes.at(j)->isAncestorOf(w);
      if (!over) under << w;
    }
    const QHash<QString, QWidget*> shownUnder = viewRulesViews(under, window);
    const QHash<QString, QWidget*> shownOver =
        viewRulesViews(viewRulesPanelOf(route)->findChildren<QWidget*>(), window);
    for (auto it = shownOver.cbegin(); it != shownOver.cend(); ++it) {
      if (!shownUnder.contains(it.key())) continue;
      out.push_back({it.value(), "twice",
                     QString("shows a %1 over a wide window that shows one itself: a sheet of the narrow "
                             "arrangement left open")
                         .arg(it.key())});
      break;
    }
  }
  return out;
}

} // namespace veskar::testing
