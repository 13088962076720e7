#include "kit/ui/tab_chain.h"

#include <QWidget>

namespace veskar::kit {

namespace {

bool stopsTab(const QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

bool within(const QWidget* widget, const QWidget* part) {
  return part != nullptr && (widget == part || part->isAncestorOf(widget));
}

} // namespace

std::vector<QWidget*> tabStopsOf(QWidget* view) {
  std::vector<QWidget*> stops;
  if (view == nullptr) return stops;
  if (stopsTab(view)) stops.push_back(view);
  for (QWidget* child : view->findChildren<QWidget*>())
    if (stopsTab(child)) stops.push_back(child);
  return stops;
}

QWidget* tabStopBefore(QWidget* widget, const QWidget* besides) {
  for (QWidget* w = widget->previousInFocusChain(); w != nullptr && w != widget;
       w = w->previousInFocusChain())
    if (stopsTab(w) && !within(w, widget) && !within(w, besides) && w->window() == widget->window()) return w;
  return nullptr;
}

void chainTabStops(QWidget* after, const std::vector<QWidget*>& stops) {
  QWidget* previous = after;
  for (QWidget* stop : stops) {
    if (previous != nullptr) QWidget::setTabOrder(previous, stop);
    previous = stop;
  }
}

void placeTabStopsBefore(QWidget* part, QWidget* next) {
  if (part == nullptr || next == nullptr) return;
  chainTabStops(tabStopBefore(next, part), tabStopsOf(part));
}

} // namespace veskar::kit
