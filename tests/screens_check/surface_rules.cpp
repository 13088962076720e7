#include "surface_rules.h"

#include "kit/color_scheme.h"
#include "kit/services/app_theme.h"
#include "recording_device.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

namespace veskar::testing {
namespace {

using kit::Brightness;

QRgb surfaceRulesOpaque(QRgb colour) {
  return colour | 0xFF000000u;
}

QString surfaceRulesName(QRgb colour) {
  return QColor(colour).name();
}

// ---- a scroll area shows the surface it stands on ------------------------------------

// Fewer pixels of the page colour than this are edges and corners, not a band.
constexpr int kPageBandPixels = 64;

// What `w` paints under its own paint event, as Qt paints it: the brush of its
// background role when it fills its background, then its style's panel (where a style
// sheet gives it a background).
void surfaceRulesPaintFill(QWidget* w, QPainter& painter) {
  if (w->testAttribute(Qt::WA_OpaquePaintEvent) || w->testAttribute(Qt::WA_NoSystemBackground)) return;
  if (w->autoFillBackground()) painter.fillRect(w->rect(), w->palette().brush(w->backgroundRole()));
  if (w->testAttribute(Qt::WA_StyledBackground)) {
    QStyleOption option;
    option.initFrom(w);
    w->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, w);
  }
}

// The most frequent colour of `image`, from a grid of about 4000 of its pixels.
QRgb surfaceRulesMostFrequent(const QImage& image) {
  QHash<QRgb, int> counts;
  const int step = std::max(1, static_cast<int>(std::sqrt(image.width() * image.height() / 4000.0)));
  for (int y = 0; y < image.height(); y += step) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); x += step)
      ++counts[surfaceRulesOpaque(line[x])];
  }
  QRgb out = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), out = it.key();
  return out;
}

// What `area` stands on at `rect` (window coordinates): the window and each widget
// between it and the area, each painted alone (without its children), one over the other.
QRgb surfaceRulesStandsOn(QWidget* window, QWidget* area, const QRect& rect) {
  QList<QWidget*> chain;
  for (QWidget* up = area->parentWidget(); up; up = up->parentWidget()) {
    chain.prepend(up);
    if (up == window) break;
  }
  QImage under(rect.size(), QImage::Format_ARGB32_Premultiplied);
  under.fill(Qt::transparent);
  for (QWidget* w : chain) {
    const QPoint origin = w->mapTo(window, QPoint(0, 0));
    const QRect inside = rect.translated(-origin).intersected(w->rect());
    if (inside.isEmpty()) continue;
    w->render(&under, inside.topLeft() + origin - rect.topLeft(), QRegion(inside),
              w == window ? QWidget::RenderFlags(QWidget::DrawWindowBackground) : QWidget::RenderFlags());
  }
  return surfaceRulesMostFrequent(under);
}

// The part of `w` on view in `window` (window coordinates): its rectangle cut by each
// of its parents' (a scroll area's content below the fold is not on view). Qt's own
// visible region is empty while the window is not on screen.
QRect surfaceRulesShownRect(const QWidget* w, const QWidget* window) {
  QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
    shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  return shown;
}

// The page colour shown by the fill of `area` itself (its own, its viewport's and, for
// a scroll area of widgets, its content's) where the area stands on another colour. The
// content's own painting and its children are left out: what they fill is theirs.
std::optional<SurfaceFault> pageBandFault(QWidget* window, QAbstractScrollArea* area, const QImage& picture,
                                          QRgb page) {
  QWidget* viewport = area->viewport();
  const QRect rect = surfaceRulesShownRect(viewport, window).intersected(picture.rect());
  if (rect.width() < 4 || rect.height() < 4) return std::nullopt;
  QList<QWidget*> layers{area, viewport};
  if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget()) layers << scroll->widget();
  // Most areas fill nothing of their own, or another colour than the page's (a style
  // sheet's background colour is its palette's too).
  const bool mayFillPage = std::any_of(layers.begin(), layers.end(), [&](const QWidget* w) {
    const QColor fill = w->palette().color(w->backgroundRole());
    return (w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground)) && fill.alpha() == 255 &&
           surfaceRulesOpaque(fill.rgb()) == page;
  });
  if (!mayFillPage) return std::nullopt;
  QImage fill(rect.size(), QImage::Format_ARGB32_Premultiplied);
  fill.fill(Qt::transparent);
  {
    QPainter painter(&fill);
    for (QWidget* w : layers) {
      if (!w->isVisibleTo(window)) continue;
      painter.save();
      painter.translate(w->mapTo(window, QPoint(0, 0)) - rect.topLeft());
      painter.setClipRect(w->rect());
      surfaceRulesPaintFill(w, painter);
      painter.restore();
    }
  }
  int band = 0;
  for (int y = 0; y < rect.height(); ++y) {
    const QRgb* own = reinterpret_cast<const QRgb*>(fill.constScanLine(y));
    const QRgb* seen = reinterpret_cast<const QRgb*>(picture.constScanLine(rect.top() + y)) + rect.left();
    for (int x = 0; x < rect.width(); ++x)
      if (own[x] == page && surfaceRulesOpaque(seen[x]) == page) ++band;
  }
  if (band < kPageBandPixels) return std::nullopt;
  const QRgb under = surfaceRulesStandsOn(window, area, rect);
  if (under == page) return std::nullopt;
  return SurfaceFault{area, "surface",
                      QString("fills %1 px with the page colour %2 where it stands on %3")
                          .arg(band)
                          .arg(surfaceRulesName(page), surfaceRulesName(under))};
}

// ---- status colours of the theme in force ----------------------------------------------

struct OtherShade {
  const char* name;
  QRgb colour;
};

// What a widget painted in one of the shades: text and lines (its pen) or fills (its
// brush, whatever its opacity: a badge is tinted with its colour).
struct ShadeUse {
  const QWidget* widget;
  std::size_t shade;
  bool text;
  bool fill;
};

// A paint engine that draws nothing and notes each pen and brush of a status shade that
// a drawing call uses, with the widget being painted (the last one sent a paint event).
class ShadeRecorder : public QPaintEngine, public QObject {
public:
  explicit ShadeRecorder(const std::array<OtherShade, 3>& shades)
      : QPaintEngine(QPaintEngine::AllFeatures), shades_(shades) {}

  const std::vector<ShadeUse>& uses() const { return uses_; }

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override { notePen(); }
  void drawPath(const QPainterPath&) override { noteShape(); }
  void drawPolygon(const QPointF*, int, PolygonDrawMode mode) override {
    notePen();
    if (mode != PolylineMode) noteBrush();
  }
  void drawPolygon(const QPoint*, int, PolygonDrawMode mode) override {
    notePen();
    if (mode != PolylineMode) noteBrush();
  }
  void drawRects(const QRectF*, int) override { noteShape(); }
  void drawRects(const QRect*, int) override { noteShape(); }
  void drawEllipse(const QRectF&) override { noteShape(); }
  void drawEllipse(const QRect&) override { noteShape(); }
  void drawLines(const QLineF*, int) override { notePen(); }
  void drawLines(const QLine*, int) override { notePen(); }
  void drawPoints(const QPointF*, int) override { notePen(); }
  void drawPoints(const QPoint*, int) override { notePen(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) painting_ = static_cast<QWidget*>(watched);
    return false;
  }

private:
  void note(const QColor& colour, bool fill) {
    if (colour.alpha() == 0) return;
    const QRgb rgb = surfaceRulesOpaque(colour.rgb());
    for (std::size_t i = 0; i < shades_.size(); ++i) {
      if (shades_[i].colour != rgb) continue;
      auto use = std::find_if(uses_.begin(), uses_.end(),
                              [&](const ShadeUse& u) { return u.widget == painting_ && u.shade == i; });
      if (use == uses_.end()) use = uses_.insert(uses_.end(), {painting_, i, false, false});
      (fill ? use->fill : use->text) = true;
    }
  }
  void notePen() {
    if (state->pen().style() != Qt::NoPen && state->pen().brush().style() == Qt::SolidPattern)
      note(state->pen().color(), false);
  }
  void noteBrush() {
    if (state->brush().style() == Qt::SolidPattern) note(state->brush().color(), true);
  }
  void noteShape() {
    notePen();
    noteBrush();
  }

  std::array<OtherShade, 3> shades_;
  std::vector<ShadeUse> uses_;
  const QWidget* painting_ = nullptr;
};

// Each widget of `window` that paints text, a line or a fill in a status shade of the
// theme not in force (read from what it asks the painter, so that a small glyph whose
// edges blend away is seen as well as a badge's faint tint). A toast keeps its fixed
// colours in both themes.
void otherThemeShadeFaults(QWidget* window, Brightness inForce, std::vector<SurfaceFault>& out) {
  const Brightness other = inForce == Brightness::dark ? Brightness::light : Brightness::dark;
  const std::array<OtherShade, 3> shades{{{"success", surfaceRulesOpaque(kit::StatusColors::success(other))},
                                          {"warning", surfaceRulesOpaque(kit::StatusColors::warning(other))},
                                          {"error", surfaceRulesOpaque(kit::StatusColors::error(other))}}};
  ShadeRecorder recorder(shades);
  RecordingDevice device(window->size(), &recorder);
  qApp->installEventFilter(&recorder);
  window->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  qApp->removeEventFilter(&recorder);
  const char* themeInForce = inForce == Brightness::dark ? "dark" : "light";
  const char* otherTheme = inForce == Brightness::dark ? "light" : "dark";
  for (const ShadeUse& use : recorder.uses()) {
    const QWidget* w = use.widget ? use.widget : window;
    bool toast = false;
    for (const QWidget* up = w; up && !toast; up = up->parentWidget())
      toast = up->objectName() == QLatin1String("appToast");
    if (toast) continue;
    out.push_back({w, "status",
                   QString("paints %1 in %2, the %3 theme's %4 colour, on the %5 theme")
                       .arg(QString::fromLatin1(use.text && use.fill ? "text and a fill"
                                                : use.fill           ? "a fill"
                                                                     : "text or lines"),
                            surfaceRulesName(shades[use.shade].colour), QString::fromLatin1(otherTheme),
                            QString::fromLatin1(shades[use.shade].name), QString::fromLatin1(themeInForce))});
  }
}

} // namespace

std::vector<SurfaceFault> surfaceFaults(QWidget* window, const QImage& picture) {
  std::vector<SurfaceFault> out;
  const kit::AppTheme& theme = kit::AppTheme::current();
  const QRgb page = surfaceRulesOpaque(theme.scheme().pageBackground);
  for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
    if (area->window() != window || !area->isVisibleTo(window)) continue;
    if (auto fault = pageBandFault(window, area, picture, page)) out.push_back(*fault);
  }
  otherThemeShadeFaults(window, theme.brightness(), out);
  return out;
}

} // namespace veskar::testing
