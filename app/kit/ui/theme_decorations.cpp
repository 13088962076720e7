#include "kit/ui/theme_decorations.h"

#include "kit/ui/elevation.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_look.h"

#include "kit/services/app_theme.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace veskar::kit {
namespace {

// The outlined button's border: 1.5 px in the colour its words are a shade of, corner radius 8.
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
    painter.setPen(QPen(markOf(buttonTextColor(button)), kOutlinedBorderWidth));
    painter.setBrush(Qt::NoBrush);
    const double half = kOutlinedBorderWidth / 2;
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(half, half, -half, -half), 8 - half, 8 - half);
    return true;
  }
};

// Gives `widget` the decorations its look asks for now.
void decorateThemeView(QWidget* widget);

// Sets a font of the theme's on `widget`, kept in its property themeFont too: the font
// the theme gave it, told apart from a font of the program's own.
void setThemeFont(QWidget* widget, const QFont& font) {
  widget->setProperty("themeFont", font);
  widget->setFont(font);
}

// The text style named by the widget's properties textStyle and bold, in its own font.
void applyNamedTextStyle(QWidget* widget) {
  const QString name = widget->property("textStyle").toString();
  QFont font = widget->font();
  bool named = false;
  for (const TextStyleSpec& spec : textStyleSpecs()) {
    if (name != QLatin1String(spec.name.data(), static_cast<qsizetype>(spec.name.size()))) continue;
    font.setPixelSize(spec.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    named = true;
  }
  if (widget->property("bold").toBool()) {
    font.setWeight(QFont::Bold);
    named = true;
  }
  if (named) setThemeFont(widget, font);
}

// A push button (not a chip) and a text or outlined tool button are medium (500) unless
// the program gave them a weight of their own.
void applyButtonWeight(QWidget* widget) {
  if (widget->testAttribute(Qt::WA_SetFont) && (widget->font().resolveMask() & QFont::WeightResolved)) return;
  const QString variant = widget->property("variant").toString();
  const bool medium = (qobject_cast<QPushButton*>(widget) && !widget->property("chip").toBool()) ||
                      (qobject_cast<QToolButton*>(widget) && (variant == "text" || variant == "outlined"));
  if (!medium) return;
  QFont font = widget->font();
  font.setWeight(QFont::Medium);
  setThemeFont(widget, font);
}

class DecorationKeeper : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Polish:
      applyButtonWeight(widget);
      decorateThemeView(widget);
      break;
    case QEvent::DynamicPropertyChange: {
      const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
      if (name == "textStyle" || name == "bold") applyNamedTextStyle(widget);
      if (name == "variant" || name == "chip") applyButtonWeight(widget);
      decorateThemeView(widget);
      break;
    }
    case QEvent::StyleChange:
      // A palette set on a label before it had a parent is gone once it is in a styled window.
      restoreLabelColor(widget);
      decorateThemeView(widget);
      break;
    case QEvent::EnabledChange:
      decorateThemeView(widget);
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
  for (QWidget* widget : QApplication::allWidgets()) {
    applyNamedTextStyle(widget);
    if (widget->testAttribute(Qt::WA_WState_Polished)) applyButtonWeight(widget);
    decorateThemeView(widget);
  }
}

} // namespace veskar::kit
