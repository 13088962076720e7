#pragma once

// The shadows of a real screen read from its pixels: the window painted as it is, and
// painted with some views' shadows taken away.

#include "kit/ui/elevation.h"
#include "kit/ui/shadow_underlay.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace veskar::testing {

inline QImage paintedWindow(QWidget* window) {
  QApplication::processEvents();
  return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// `window` painted without the shadows of `views` (of every view when none are named).
inline QImage paintedWithoutShadows(QWidget* window, const QList<QWidget*>& views = {}) {
  QList<QWidget*> pieces;
  if (views.isEmpty()) pieces = window->findChildren<QWidget*>(QStringLiteral("elevationShadow"));
  for (QWidget* view : views)
    if (kit::ShadowUnderlay* underlay = kit::ShadowUnderlay::of(view)) pieces << underlay->pieces();
  QList<QPointer<QWidget>> hidden;
  for (QWidget* piece : pieces)
    if (!piece->isHidden()) hidden << piece, piece->hide();
  const QImage out = paintedWindow(window);
  for (const QPointer<QWidget>& piece : hidden)
    if (piece) piece->show();
  QApplication::processEvents();
  return out;
}

// The pixel at `p` leans to the colour of `view`'s shadow in `with` against `without`.
inline bool shadowLeansAt(const QWidget* view, const QImage& with, const QImage& without, QPoint p) {
  const QColor shadow = kit::themeElevation(view, kit::AppTheme::current()).color;
  const auto distance = [&](QRgb c) {
    return std::abs(qRed(c) - shadow.red()) + std::abs(qGreen(c) - shadow.green()) +
           std::abs(qBlue(c) - shadow.blue());
  };
  return with.rect().contains(p) && distance(with.pixel(p)) < distance(without.pixel(p));
}

// `view` (raised, on screen in `window`) casts its shadow on the line just under it and
// just beside it, on each side where nothing stands against it.
inline void expectShadowAround(QWidget* view, QWidget* window, const QImage& with, const QImage& without) {
  SCOPED_TRACE(view->objectName().toStdString());
  ASSERT_TRUE(kit::themeElevation(view, kit::AppTheme::current()).raised());
  const QRect at(view->mapTo(window, QPoint(0, 0)), view->size());
  const auto free = [&](QPoint p) {
    const QWidget* top = window->childAt(p);
    return top == nullptr || top->isAncestorOf(view);
  };
  const QPoint under(at.center().x(), at.bottom() + 1);
  ASSERT_TRUE(free(under)) << "something stands right under the view";
  EXPECT_TRUE(shadowLeansAt(view, with, without, under))
      << "under: " << QColor(with.pixel(under)).name().toStdString() << " against "
      << QColor(without.pixel(under)).name().toStdString();
  // Low on the sides, where a tall view's bottom edge is in sight.
  const int y = std::max(at.center().y(), at.bottom() - 24);
  int sides = 0;
  for (const QPoint beside : {QPoint(at.left() - 1, y), QPoint(at.right() + 1, y)}) {
    if (!with.rect().contains(beside) || !free(beside)) continue;
    ++sides;
    EXPECT_TRUE(shadowLeansAt(view, with, without, beside))
        << "beside at x " << beside.x() << ": " << QColor(with.pixel(beside)).name().toStdString();
  }
  EXPECT_GT(sides, 0) << "no free side";
}

// How many pixels of `area` differ between the two pictures.
inline int changedPixels(const QImage& a, const QImage& b, const QRect& area) {
  int changed = 0;
  const QRect r = area.intersected(a.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      changed += a.pixel(x, y) != b.pixel(x, y);
  return changed;
}

} // namespace veskar::testing
