/*
 * Keeps a window's layers as dynamic properties on the widgets themselves, and reads them back by
 * walking up the parents (which layer holds a widget) or through the window's children (which
 * layer is on top). No answer is cached, so raising, hiding or deleting a route shows in the next
 * call. The marks are set here and not cleared.
 */
#include "kit/ui/keys_routes.h"

#include "kit/ui/keys_rule.h"

#include <QWidget>

namespace veskar::kit {
namespace {

constexpr char kRoute[] = "veskarKeysRoute";
constexpr char kClosing[] = "veskarKeysRouteClosing";
constexpr char kFloating[] = "veskarKeysFloating";

bool flagged(const QWidget* widget, const char* name) {
  // A property not set gives an invalid QVariant, which reads as false.
  return widget != nullptr && widget->property(name).toBool();
}

} // namespace

void markKeysRoute(QWidget* route) {
  if (route == nullptr) return;
  route->setProperty(kRoute, true);
  installKeysRule();
}

bool isKeysRoute(const QWidget* widget) {
  return flagged(widget, kRoute);
}

void setKeysRouteClosing(QWidget* route) {
  if (route == nullptr || flagged(route, kClosing)) return;
  // Marked before the rule is told, since settling asks topKeysRoute, which must already pass this
  // route over.
  route->setProperty(kClosing, true);
  keysRouteChanged(route->window());
}

bool isKeysRouteClosing(const QWidget* route) {
  return flagged(route, kClosing);
}

void markKeysFloating(QWidget* widget) {
  if (widget != nullptr) widget->setProperty(kFloating, true);
}

bool isKeysFloating(const QWidget* widget) {
  return flagged(widget, kFloating);
}

QWidget* keysRouteOf(const QWidget* widget) {
  for (auto* w = const_cast<QWidget*>(widget); w != nullptr; w = w->parentWidget())
    if (w->isWindow() || isKeysRoute(w)) return w;
  return nullptr;
}

QWidget* topKeysRoute(QWidget* window) {
  if (window == nullptr) return nullptr;
  const QObjectList& children = window->children();
  // From the back, as raise() moves a child to the end of the list: with a page, a closing dialog
  // and a toast, in that order, the page is found.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // (A window deleting its children leaves empty places in the list as it goes.)
    if (*it == nullptr || !(*it)->isWidgetType()) continue;
    auto* w = static_cast<QWidget*>(*it);
    if (isKeysRoute(w) && !w->isHidden() && !w->isWindow() && !isKeysRouteClosing(w)) return w;
  }
  return window;
}

QWidget* keysFloatingOf(const QWidget* widget) {
  for (auto* w = const_cast<QWidget*>(widget); w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (isKeysFloating(w)) return w;
  return nullptr;
}

bool inTopKeysRoute(const QWidget* widget) {
  if (widget == nullptr) return false;
  // Asked first: a toast's route is the window itself, which is not the top route while a dialog
  // is open.
  if (keysFloatingOf(widget) != nullptr) return true;
  return keysRouteOf(widget) == topKeysRoute(widget->window());
}

} // namespace veskar::kit
