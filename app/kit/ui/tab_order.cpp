#include "kit/ui/tab_order.h"

#include "kit/ui/keys_rule.h"
#include "kit/ui/reading_order.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QWidget>

#include <vector>

namespace veskar::kit {
namespace {

// A scroll area that only scrolls what it holds (not a list or a text of its own).
bool isPlainScroller(const QWidget* w) {
  return qobject_cast<const QAbstractScrollArea*>(w) != nullptr && !isKeysControl(w);
}

// The plain scroll area `w` is, or whose viewport or content it is.
QScrollArea* plainScrollerOf(QWidget* w) {
  QScrollArea* area = qobject_cast<QScrollArea*>(w);
  if (area == nullptr && w->parentWidget() != nullptr) {
    QWidget* up = w->parentWidget();
    if (auto* a = qobject_cast<QScrollArea*>(up); a && a->viewport() == w)
      area = a;
    else if (auto* b = qobject_cast<QScrollArea*>(up->parentWidget()); b && b->widget() == w)
      area = b;
  }
  return area != nullptr && isPlainScroller(area) ? area : nullptr;
}

// True when `area`'s content holds a widget Tab stops on now.
bool holdsTabStop(const QScrollArea* area) {
  QWidget* content = area->widget();
  return content != nullptr && liveReadingOrderOfAll(content).count() > 0;
}

class ScrollersOutOfTab : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::FocusIn) || !watched->isWidgetType()) return false;
    QScrollArea* area = plainScrollerOf(static_cast<QWidget*>(watched));
    if (area == nullptr || area->focusPolicy() == Qt::NoFocus || !holdsTabStop(area)) return false;
    area->setFocusPolicy(Qt::NoFocus);
    if (type == QEvent::FocusIn && watched == area) {
      // Tab landed on the area: the keys go on to the stop after it (or before it).
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
        const bool forward = reason == Qt::TabFocusReason;
        QMetaObject::invokeMethod(
            area,
            [area, forward] {
              if (area->hasFocus()) moveKeys(area, forward);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }
};

} // namespace

void keepScrollersOutOfTab() {
  static ScrollersOutOfTab* keeper = nullptr;
  if (keeper != nullptr || qApp == nullptr) return;
  keeper = new ScrollersOutOfTab(qApp);
  qApp->installEventFilter(keeper);
}

void orderTabStops(QWidget* root) {
  if (root == nullptr) return;
  const std::vector<QWidget*> stops = allStopsInReadingOrder(root);
  for (size_t i = 1; i < stops.size(); ++i)
    QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace veskar::kit
