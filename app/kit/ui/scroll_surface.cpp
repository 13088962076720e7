#include "kit/ui/scroll_surface.h"

#include "kit/services/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>

namespace veskar::kit {
namespace {

bool fillsPageColour(const QWidget* w) {
  if (!w->autoFillBackground()) return false;
  const QBrush brush = w->palette().brush(w->backgroundRole());
  return brush.style() == Qt::SolidPattern &&
         brush.color().rgba() == AppTheme::current().scheme().pageBackground;
}

void seeThrough(QScrollArea* area) {
  for (QWidget* w : {area->viewport(), area->widget()})
    if (w && fillsPageColour(w)) w->setAutoFillBackground(false);
}

// The scroll area `w` is, or whose viewport or content it is.
QScrollArea* scrollAreaOf(QWidget* w) {
  if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
  QWidget* up = w->parentWidget();
  if (!up) return nullptr;
  if (auto* area = qobject_cast<QScrollArea*>(up); area && area->viewport() == w) return area;
  if (auto* area = qobject_cast<QScrollArea*>(up->parentWidget()); area && area->widget() == w) return area;
  return nullptr;
}

// Sees each widget shown: a scroll area fills its content when it takes it
// (QScrollArea::setWidget), which may come after the content was made and polished.
class SeeThroughKeeper : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType())
      if (QScrollArea* area = scrollAreaOf(static_cast<QWidget*>(watched))) seeThrough(area);
    return false;
  }
};

} // namespace

void keepScrollAreasSeeThrough() {
  static SeeThroughKeeper* keeper = nullptr;
  if (keeper != nullptr || qApp == nullptr) return;
  keeper = new SeeThroughKeeper(qApp);
  qApp->installEventFilter(keeper);
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* area = qobject_cast<QScrollArea*>(widget)) seeThrough(area);
}

} // namespace veskar::kit
