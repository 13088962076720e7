#include "shadow_check.h"

#include "kit/ui/elevation.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace veskar::testing {
namespace {

// The pixels a raised view is judged by: on the line just under it, at a quarter, the
// middle and three quarters of its width (clear of its rounded corners).
struct ShadowProbe {
  const QWidget* view;
  QColor shadow;
  std::vector<QPoint> points; // in the window
};

// Where the view's shadow may show at all: the window, or the viewport of the scroll
// area it scrolls in (content that fits its scroll area whole does not scroll in it).
QRect shadowCheckRoom(const QWidget* view, QWidget* window) {
  for (const QWidget* up = view->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
    if (area == nullptr || area->viewport() != up) continue;
    const QScrollBar* down = area->verticalScrollBar();
    const QScrollBar* across = area->horizontalScrollBar();
    if (down->maximum() > down->minimum() || across->maximum() > across->minimum())
      return QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  }
  return window->rect();
}

int shadowCheckDistance(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

QString shadowCheckName(const QWidget* w) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += "#" + w->objectName();
  if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
    name += QString::fromUtf8(" «%1»").arg(button->text().simplified());
  for (const QWidget* up = w->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
    if (!up->objectName().isEmpty() && !up->objectName().startsWith("qt_")) {
      name += " in #" + up->objectName();
      break;
    }
  return name;
}

} // namespace

QStringList shadowFaults(QWidget* window, const QImage& picture, const QString& screen) {
  // Shadows are the application theme's: a window outside it casts none.
  if (picture.isNull() || picture.devicePixelRatio() != 1.0 || qApp->styleSheet().isEmpty()) return {};
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  std::vector<ShadowProbe> probes;
  for (QWidget* w : widgets) {
    if (w->isWindow() || w->window() != window || !w->isVisibleTo(window)) continue;
    if (w->width() < 8 || w->height() < 8) continue;
    const kit::Elevation e = kit::themeElevation(w, kit::AppTheme::current());
    if (!e.raised()) continue;
    const QRect room = shadowCheckRoom(w, window).intersected(picture.rect());
    const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
    ShadowProbe probe{w, e.color, {}};
    for (const int quarter : {1, 2, 3}) {
      const QPoint p(at.left() + at.width() * quarter / 4, at.bottom() + 1);
      if (!room.contains(p)) continue;
      // Under another view, which stands over the shadow.
      const QWidget* top = window->childAt(p);
      if (top != nullptr && !top->isAncestorOf(w)) continue;
      probe.points.push_back(p);
    }
    if (!probe.points.empty()) probes.push_back(std::move(probe));
  }
  if (probes.empty()) return {};

  // The lines under the views painted without the shadows, each alone: only the few
  // views that cross it paint.
  QList<QPointer<QWidget>> shown;
  for (QWidget* w : widgets)
    if (w->objectName() == QLatin1String("elevationShadow") && !w->isHidden()) shown << w, w->hide();
  std::vector<QImage> bare;
  std::vector<QRect> lines;
  for (const ShadowProbe& probe : probes) {
    QRect line;
    for (const QPoint& p : probe.points)
      line |= QRect(p, QSize(1, 1));
    lines.push_back(line);
    bare.push_back(window->grab(line).toImage().convertToFormat(QImage::Format_RGB32));
  }
  for (const QPointer<QWidget>& w : shown)
    if (w) w->show();

  QStringList faults;
  for (size_t i = 0; i < probes.size(); ++i) {
    const ShadowProbe& probe = probes[i];
    int flat = 0;
    for (const QPoint& p : probe.points) {
      const QRgb with = picture.pixel(p);
      const QRgb without = bare[i].pixel(p - lines[i].topLeft());
      if (shadowCheckDistance(with, probe.shadow) >= shadowCheckDistance(without, probe.shadow)) ++flat;
    }
    if (flat > 0)
      faults << QString("%1: %2 [shadow] casts no shadow at %3 of %4 points just under it")
                    .arg(screen, shadowCheckName(probe.view))
                    .arg(flat)
                    .arg(probe.points.size());
  }
  return faults;
}

} // namespace veskar::testing
