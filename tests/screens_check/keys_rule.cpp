#include "keys_rule.h"

#include "kit/ui/app_dialog.h"
#include "support/tab_walk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QTabBar>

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

} // namespace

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
