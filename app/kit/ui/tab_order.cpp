#include "kit/ui/tab_order.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace veskar::kit {
namespace {

// A stop of its own, or a compound whose focus goes to a part inside it (not a scroll
// area's viewport, whose focus goes out to the area around it).
bool takesTab(const QWidget* w) {
  const QWidget* proxy = w->focusProxy();
  return proxy != nullptr ? w->isAncestorOf(proxy) : (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A control whose inner widgets are its own business: it is one stop, whatever it holds.
bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// A scroll area that only scrolls what it holds (not a list or a text of its own).
bool isPlainScroller(const QWidget* w) {
  return qobject_cast<const QAbstractScrollArea*>(w) != nullptr && !isControl(w);
}

class Walk {
public:
  std::vector<QWidget*> stops;

  // The stops of `w` and what it holds; true when there is any.
  bool widget(QWidget* w, bool root = false) {
    if (w == nullptr || !seen_.insert(w).second || (w->isWindow() && !root)) return false;
    if (isControl(w) || (takesTab(w) && !isPlainScroller(w) && w->layout() == nullptr)) {
      if (takesTab(w)) stops.push_back(w);
      return takesTab(w);
    }
    const size_t before = stops.size();
    // A focusable container (a tappable card) is a stop before what it holds.
    const bool self = takesTab(w) && !isPlainScroller(w);
    if (self) stops.push_back(w);
    if (QLayout* layout = w->layout()) item(layout);
    // Widgets placed by hand (and a scroll area's viewport) come after the laid-out ones.
    for (QObject* child : w->children())
      if (auto* cw = qobject_cast<QWidget*>(child)) widget(cw);
    const bool inner = stops.size() > before + (self ? 1 : 0);
    if (isPlainScroller(w) && inner)
      w->setFocusPolicy(Qt::NoFocus);
    else if (isPlainScroller(w) && takesTab(w))
      stops.insert(stops.begin() + static_cast<long>(before), w);
    return stops.size() > before;
  }

private:
  void item(QLayoutItem* entry) {
    if (QWidget* w = entry->widget()) {
      widget(w);
    } else if (QLayout* layout = entry->layout()) {
      for (QLayoutItem* inner : inReadingOrder(layout))
        item(inner);
    }
  }

  // A box keeps its items in the order it lays them out from its start; a grid or a form
  // keeps them in the order they were added, and is read row by row from the start side.
  static std::vector<QLayoutItem*> inReadingOrder(QLayout* layout) {
    struct Placed {
      int row, column, added;
      QLayoutItem* item;
    };
    std::vector<Placed> placed;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* form = qobject_cast<QFormLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
      QLayoutItem* inner = layout->itemAt(i);
      if (inner == nullptr) continue;
      int row = 0, column = i;
      if (grid != nullptr) {
        int rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      } else if (form != nullptr) {
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(i, &row, &role);
        column = static_cast<int>(role);
      }
      placed.push_back({row, column, i, inner});
    }
    if (grid != nullptr || form != nullptr)
      std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
      });
    std::vector<QLayoutItem*> out;
    for (const Placed& p : placed)
      out.push_back(p.item);
    return out;
  }

  std::unordered_set<QWidget*> seen_;
};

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

// True when `area`'s content holds a widget Tab stops on.
bool holdsTabStop(const QScrollArea* area) {
  const QWidget* content = area->widget();
  if (content == nullptr) return false;
  for (const QWidget* w : content->findChildren<QWidget*>())
    if (takesTab(w) && w->focusProxy() == nullptr && w->isEnabled() && !w->isHidden() &&
        !qobject_cast<const QScrollArea*>(w))
      return true;
  return false;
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
            [area, forward, reason] {
              if (!area->hasFocus()) return;
              for (QWidget* w = forward ? area->nextInFocusChain() : area->previousInFocusChain();
                   w != nullptr && w != area;
                   w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
                if (w->window() == area->window() && w->isVisible() && w->isEnabled() && takesTab(w) &&
                    w->focusProxy() == nullptr) {
                  w->setFocus(reason);
                  return;
                }
              }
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
  Walk walk;
  walk.widget(root, true);
  const std::vector<QWidget*>& stops = walk.stops;
  for (size_t i = 1; i < stops.size(); ++i)
    QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace veskar::kit
