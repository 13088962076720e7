#include "kit/ui/theme_decorations.h"

#include "kit/ui/elevation.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_look.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace veskar::kit {
namespace {

// The outlined button's border: 1.5 px in the button's text colour, corner radius 8.
constexpr double kOutlinedBorderWidth = 1.5;

// Draws the outlined button's border over the button once the button has painted: its
// style sheet keeps a transparent pixel of border at its edge.
class OutlineStroke : public QObject {
public:
  using QObject::QObject;
  static OutlineStroke& instance() {
    static auto* stroke = new OutlineStroke(qApp);
    return *stroke;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* button = static_cast<QWidget*>(watched);
    if (!isThemeOutlinedButton(button)) return false;
    static_cast<QObject*>(button)->event(event); // the button as its style draws it
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(buttonTextColor(button), kOutlinedBorderWidth));
    painter.setBrush(Qt::NoBrush);
    const double half = kOutlinedBorderWidth / 2;
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(half, half, -half, -half), 8 - half, 8 - half);
    return true;
  }
};

// Gives `widget` the decorations its look asks for now.
void decorateThemeView(QWidget* widget);

class DecorationKeeper : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::DynamicPropertyChange:
      if (watched->isWidgetType()) decorateThemeView(static_cast<QWidget*>(watched));
      break;
    default:
      break;
    }
    return false;
  }
};

void decorateThemeView(QWidget* widget) {
  if (widget == nullptr) return;
  if (ShadowUnderlay::of(widget) == nullptr && themeElevation(widget, AppTheme::current()).raised())
    ShadowUnderlay::attach(widget);
  if (isThemeOutlinedButton(widget) && !widget->property("outlineStroke").isValid()) {
    widget->installEventFilter(&OutlineStroke::instance());
    widget->setProperty("outlineStroke", true);
  }
}

} // namespace

void keepThemeDecorations() {
  static DecorationKeeper* keeper = nullptr;
  if (keeper != nullptr || qApp == nullptr) return;
  keeper = new DecorationKeeper(qApp);
  qApp->installEventFilter(keeper);
  for (QWidget* widget : QApplication::allWidgets())
    decorateThemeView(widget);
}

} // namespace veskar::kit
