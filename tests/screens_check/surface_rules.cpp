#include "surface_rules.h"

#include "kit/color_scheme.h"
#include "kit/services/app_theme.h"
#include "review/correction_colors.h"
#include "support/recording_device.h"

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
#include <QSet>
#include <QStringList>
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

// ---- status colours of the theme in force, signal colours in their own shade ------------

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

// A text shade in the theme in force and the stated signal colours it is the shade of.
struct SignalShade {
  QRgb shade;
  std::vector<QRgb> signalColours;
};

// What a widget painted in the text shade of a signal colour, other than text: a ring
// or a line (its pen), a tint (a fill seen through) or a mark (an opaque fill, such as a
// symbol's outline or a dot, or a picture all of one colour, such as an icon), and the
// box it took in the window.
struct SignalUse {
  enum class Kind { ring, tint, mark };
  const QWidget* widget;
  std::size_t shade;
  Kind kind;
  QRect box;
};

// A paint engine that draws nothing and notes each pen and brush of a status shade that
// a drawing call uses, and each ring, tint and mark in a signal's text shade, with the
// widget being painted (the last one sent a paint event).
class ShadeRecorder : public NothingDrawnEngine, public QObject {
public:
  ShadeRecorder(const std::array<OtherShade, 3>& shades, std::vector<SignalShade> signalShades)
      : shades_(shades), signalShades_(std::move(signalShades)) {}

  const std::vector<ShadeUse>& uses() const { return uses_; }
  const std::vector<SignalUse>& signalUses() const { return signalUses_; }

  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF&) override {
    if (isSymbolSized(pixmap.size())) notePicture(r, pixmap.toImage());
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
    notePicture(r, image);
  }
  void drawTextItem(const QPointF&, const QTextItem&) override { notePen(); }
  void drawPath(const QPainterPath& path) override { noteShape(path.boundingRect()); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
      polygon << points[i];
    notePen(polygon.boundingRect());
    if (mode != PolylineMode) noteBrush(polygon.boundingRect());
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
      polygon << QPointF(points[i]);
    notePen(polygon.boundingRect());
    if (mode != PolylineMode) noteBrush(polygon.boundingRect());
  }
  void drawRects(const QRectF* rects, int count) override {
    QRectF all;
    for (int i = 0; i < count; ++i)
      all |= rects[i];
    noteShape(all);
  }
  void drawRects(const QRect* rects, int count) override {
    QRectF all;
    for (int i = 0; i < count; ++i)
      all |= QRectF(rects[i]);
    noteShape(all);
  }
  void drawEllipse(const QRectF& r) override { noteShape(r); }
  void drawEllipse(const QRect& r) override { noteShape(QRectF(r)); }
  void drawLines(const QLineF* lines, int count) override {
    QRectF all;
    for (int i = 0; i < count; ++i)
      all |= QRectF(lines[i].p1(), lines[i].p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
    notePen(all);
  }
  void drawLines(const QLine* lines, int count) override {
    QRectF all;
    for (int i = 0; i < count; ++i)
      all |=
          QRectF(QPointF(lines[i].p1()), QPointF(lines[i].p2())).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
    notePen(all);
  }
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
  // Where `r` (the painter's coordinates) lands in the window, within the painter's clip;
  // empty where nothing of it is painted.
  QRect onDevice(const QRectF& r) const {
    const QTransform toDevice = painter()->deviceTransform();
    QRectF box = toDevice.mapRect(r);
    if (painter()->hasClipping()) box &= toDevice.mapRect(painter()->clipBoundingRect());
    return box.toAlignedRect();
  }
  void noteSignal(const QColor& colour, SignalUse::Kind kind, const QRectF& r) {
    if (colour.alpha() == 0 || r.isEmpty()) return;
    const QRgb rgb = surfaceRulesOpaque(colour.rgb());
    for (std::size_t i = 0; i < signalShades_.size(); ++i) {
      if (signalShades_[i].shade != rgb) continue;
      const QRect box = onDevice(r);
      if (!box.isEmpty()) signalUses_.push_back({painting_, i, kind, box});
    }
  }
  void notePen(const QRectF& r = {}) {
    const QPen& pen = state->pen();
    if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern) return;
    note(pen.color(), false);
    noteSignal(pen.color(), SignalUse::Kind::ring, r);
  }
  void noteBrush(const QRectF& r) {
    if (state->brush().style() != Qt::SolidPattern) return;
    const QColor colour = state->brush().color();
    note(colour, true);
    const bool seenThrough = colour.alpha() < 255 || painter()->opacity() < 1.0;
    noteSignal(colour, seenThrough ? SignalUse::Kind::tint : SignalUse::Kind::mark, r);
  }
  void noteShape(const QRectF& r) {
    notePen(r);
    noteBrush(r);
  }
  // A picture no larger than a symbol drawn at three times its size.
  static bool isSymbolSized(QSize size) { return size.width() * size.height() <= 96 * 96; }
  // A small picture whose opaque pixels are all of one colour is a symbol in that colour.
  void notePicture(const QRectF& r, const QImage& picture) {
    if (picture.isNull() || !isSymbolSized(picture.size()) || painter()->opacity() < 1.0) return;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(line[x]) >= 250) ++opaque, ++counts[surfaceRulesOpaque(line[x])];
    }
    if (opaque < 4) return;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() * 10 >= opaque * 9) noteSignal(QColor(it.key()), SignalUse::Kind::mark, r);
  }

  std::array<OtherShade, 3> shades_;
  std::vector<SignalShade> signalShades_;
  std::vector<ShadeUse> uses_;
  std::vector<SignalUse> signalUses_;
  const QWidget* painting_ = nullptr;
};

// Each widget of `window` that paints text, a line or a fill in a status shade of the
// theme not in force (read from what it asks the painter, so that a small glyph whose
// edges blend away is seen as well as a badge's faint tint). A toast keeps its fixed
// colours in both themes.
void otherThemeShadeFaults(QWidget* window, const ShadeRecorder& recorder,
                           const std::array<OtherShade, 3>& shades, Brightness inForce,
                           std::vector<SurfaceFault>& out) {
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

// The theme's colours of marks as the design states them: the accent, the error colour
// and the three status colours of each brightness. They are written out here, not read
// from the theme, so that a theme whose roles hold their text shades is judged too.
struct StatedMark {
  const char* name;
  kit::Argb light;
  kit::Argb dark;
  kit::Argb kit::ColorScheme::*role; // the role that holds it, or none for a status colour
  kit::Argb (*status)(Brightness);
};
constexpr StatedMark kStatedMarks[] = {
    {"primary", 0xFF3B82F6, 0xFF3B82F6, &kit::ColorScheme::primary, nullptr},
    {"error", 0xFFEF4444, 0xFFEF4444, &kit::ColorScheme::error, nullptr},
    {"success", 0xFF16A34A, 0xFF34D399, nullptr, &kit::StatusColors::success},
    {"warning", 0xFFB26A00, 0xFFFFB74D, nullptr, &kit::StatusColors::warning},
    {"status error", 0xFFDC2626, 0xFFF87171, nullptr, &kit::StatusColors::error},
};

// The text shades of the stated signal colours in the theme in force. A shade that is a
// colour of the theme itself (a role, a neutral of the correction views, a filled
// button's darker fill) is that colour wherever it is drawn, and is not judged. The
// theme's marks are judged by their stated colours: the shades their words take on the
// theme's grounds, and what the theme holds for one of them where that is not the stated
// colour itself, are text shades.
std::vector<SignalShade> signalTextShades(const kit::AppTheme& theme) {
  const kit::ColorScheme& c = theme.scheme();
  const Brightness b = theme.brightness();
  const review::CorrectionPalette& neutral = review::CorrectionPalette::of(b);
  std::vector<kit::Argb> stated;
  for (const StatedMark& m : kStatedMarks)
    stated.push_back(b == Brightness::dark ? m.dark : m.light);
  const kit::Argb own[] = {stated[0],
                           stated[1],
                           stated[2],
                           stated[3],
                           stated[4],
                           kit::ColorScheme::filledUnder(stated[0], c.onPrimary),
                           kit::ColorScheme::filledUnder(stated[1], c.onError),
                           c.onPrimary,
                           c.primaryContainer,
                           c.onPrimaryContainer,
                           c.secondary,
                           c.onSecondary,
                           c.onError,
                           c.surface,
                           c.onSurface,
                           c.surfaceContainerHighest,
                           c.onSurfaceVariant,
                           c.outline,
                           c.background,
                           c.onBackground,
                           c.pageBackground,
                           c.appBarBackground,
                           c.hintText,
                           c.inputErrorBorder,
                           neutral.textSecondary,
                           neutral.textTertiary,
                           neutral.border,
                           neutral.surfaceSunk,
                           neutral.surfaceRaised};
  std::vector<SignalShade> out;
  const auto add = [&](kit::Argb signal, kit::Argb textShade) {
    const QRgb shade = surfaceRulesOpaque(textShade);
    const bool themeColour = std::any_of(std::begin(own), std::end(own),
                                         [&](kit::Argb a) { return surfaceRulesOpaque(a) == shade; });
    if (shade == surfaceRulesOpaque(signal) || themeColour) return;
    auto known = std::find_if(out.begin(), out.end(), [&](const SignalShade& o) { return o.shade == shade; });
    if (known == out.end()) known = out.insert(out.end(), {shade, {}});
    std::vector<QRgb>& colours = known->signalColours;
    if (std::find(colours.begin(), colours.end(), surfaceRulesOpaque(signal)) == colours.end())
      colours.push_back(surfaceRulesOpaque(signal));
  };
  for (const review::colors::TextShades& s : review::colors::kTextShades)
    add(s.signal, b == Brightness::dark ? s.dark : s.light);
  const kit::Argb grounds[] = {c.surface, c.surfaceContainerHighest, c.background, c.pageBackground,
                               c.appBarBackground};
  for (std::size_t i = 0; i < std::size(kStatedMarks); ++i) {
    const StatedMark& m = kStatedMarks[i];
    add(stated[i], m.role ? c.*m.role : m.status(b));
    add(stated[i], c.words(stated[i]));
    for (const kit::Argb ground : grounds)
      add(stated[i], kit::readableOn(stated[i], ground));
  }
  return out;
}

// The most frequent colour of the ring of pixels just outside `box` in the picture: what
// a mark stands on.
QRgb surfaceRulesAround(const QImage& picture, const QRect& box) {
  QHash<QRgb, int> counts;
  const QRect ring = box.adjusted(-2, -2, 2, 2);
  for (int y = ring.top(); y <= ring.bottom(); ++y)
    for (int x = ring.left(); x <= ring.right(); ++x)
      if (!box.contains(x, y) && picture.rect().contains(x, y))
        ++counts[surfaceRulesOpaque(picture.pixel(x, y))];
  QRgb out = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), out = it.key();
  return out;
}

// Whether the picture shows `colour` (within a few levels) somewhere in `box`: a mark on
// view, not under a dialog's shade nor scrolled away.
bool surfaceRulesShows(const QImage& picture, const QRect& box, QRgb colour) {
  const QRect inside = box.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (std::abs(qRed(line[x]) - qRed(colour)) + std::abs(qGreen(line[x]) - qGreen(colour)) +
              std::abs(qBlue(line[x]) - qBlue(colour)) <=
          6)
        return true;
  }
  return false;
}

// Each ring, tint or mark drawn in the text shade of a stated signal colour where the
// signal itself belongs: a ring and a tint always keep the signal, a mark wherever the
// signal reads on what it stands on (3:1); a shade of several signals, wherever each of
// them reads. One fault per widget and shade.
void signalShadeFaults(QWidget* window, const QImage& picture, const ShadeRecorder& recorder,
                       const std::vector<SignalShade>& shades, std::vector<SurfaceFault>& out) {
  QSet<QPair<const QWidget*, std::size_t>> named;
  for (const SignalUse& use : recorder.signalUses()) {
    const QWidget* w = use.widget ? use.widget : window;
    if (named.contains({w, use.shade})) continue;
    const SignalShade& shade = shades[use.shade];
    QStringList stated;
    for (const QRgb signal : shade.signalColours)
      stated << surfaceRulesName(signal);
    QString why;
    if (use.kind == SignalUse::Kind::mark) {
      if (!surfaceRulesShows(picture, use.box, shade.shade)) continue;
      const QRgb ground = surfaceRulesAround(picture, use.box);
      double ratio = 21;
      for (const QRgb signal : shade.signalColours)
        ratio = std::min(ratio, kit::contrastRatio(signal, ground));
      if (ratio < 3.0) continue;
      why = QString("paints a mark in %1, the text shade of %2, which reads on its ground %3 (%4:1 or more)")
                .arg(surfaceRulesName(shade.shade), stated.join(" / "), surfaceRulesName(ground))
                .arg(ratio, 0, 'f', 2);
    } else {
      if (use.box.intersected(picture.rect()).isEmpty()) continue;
      why = QString("paints a %1 in %2, the text shade of %3: a %1 keeps the signal colour")
                .arg(QString::fromLatin1(use.kind == SignalUse::Kind::ring ? "ring" : "tint"),
                     surfaceRulesName(shade.shade), stated.join(" / "));
    }
    named.insert({w, use.shade});
    out.push_back({w, "signal", why});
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
  // One pass of the window's painting through a recorder for both colour rules.
  const Brightness inForce = theme.brightness();
  const Brightness other = inForce == Brightness::dark ? Brightness::light : Brightness::dark;
  const std::array<OtherShade, 3> shades{{{"success", surfaceRulesOpaque(kit::StatusColors::success(other))},
                                          {"warning", surfaceRulesOpaque(kit::StatusColors::warning(other))},
                                          {"error", surfaceRulesOpaque(kit::StatusColors::error(other))}}};
  const std::vector<SignalShade> signalShades = signalTextShades(theme);
  ShadeRecorder recorder(shades, signalShades);
  RecordingDevice device(window->size(), &recorder);
  qApp->installEventFilter(&recorder);
  window->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  qApp->removeEventFilter(&recorder);
  otherThemeShadeFaults(window, recorder, shades, inForce, out);
  signalShadeFaults(window, picture, recorder, signalShades, out);
  return out;
}

} // namespace veskar::testing
