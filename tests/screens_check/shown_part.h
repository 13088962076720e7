#pragma once

// What a person sees of a widget in its window: the part its parents leave on view, and
// whether something stacked above it covers that part (a dialog's shade, a page laid
// over the screen, a menu's window).

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>

class QWidget;

namespace veskar::testing {

// The part of `w` on view, in `window`'s coordinates: its rectangle cut by each of its
// parents', as a scroll area cuts its content to its viewport. Empty when none shows.
// (Qt's visible region is no measure of it: it leaves out what a child that fills itself
// covers, so the viewport of a scroll area whose content fills it has none.)
QRect shownPart(const QWidget* w, const QWidget* window);

// The widgets and windows over one window's widgets while it is checked. Each widget
// stacked above a widget's branch is painted alone once (its own painting and its
// children's, nothing under it).
class Covers {
public:
  explicit Covers(QWidget* window);
  // Whether most of `shown` (window coordinates) lies under paint of a widget stacked
  // above `w` (a child of `w` is part of what it shows), or under a window of its own.
  bool cover(const QWidget* w, const QRect& shown);

private:
  double paintedShare(QWidget* above, const QRect& shown);

  QWidget* window_;
  QHash<QWidget*, QImage> paintings_;
  QList<QRect> windowsOver_;
};

} // namespace veskar::testing
