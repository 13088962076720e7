#pragma once

#include "kit/ui/elevation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QPainter;

namespace veskar::kit {

// The shadow under one raised view. The view itself keeps no effect, so it and its
// children paint as before, and the shadow costs a drawn picture, not a blur per paint.
//
// The shadow falls on what the view stands on: its parent, and where it reaches past the
// parent's edge (a button at the edge of its row), the ancestors beyond, up to the first
// that holds it whole, a window, or the viewport of a scroll area that scrolls. In each of
// these hosts one piece ("elevationShadow") lies beneath all the host's children, takes no
// input, and paints the part of the shadow that falls on the host itself: the parent's
// piece around the view, each ancestor's outside the child that holds the view (whose own
// pieces draw the rest). So neighbours in any host paint over the shadow, as they stand at
// least as high, and a scroll area that scrolls shows it only within its viewport, as it
// does its content; one whose content fits whole lets it past, as any parent does. The
// pieces follow the view's place, size, visibility and elevation (the theme in force
// included), the places and visibility of the hosts between, whether a scroll area on the
// way scrolls, and go with the view.
class ShadowUnderlay : public QObject {
  Q_OBJECT
public:
  // The shadow of `target`, made when it has none; none for a view without a parent, a
  // window, or a view in a splitter.
  static ShadowUnderlay* attach(QWidget* target);
  static ShadowUnderlay* of(const QWidget* target);

  QWidget* target() const { return target_; }
  // The target's elevation in the theme now.
  Elevation elevation() const;
  // Takes the target's place, visibility and elevation, and its hosts', again.
  void sync();
  // The pieces that paint the shadow now, from the target's parent outwards (hidden
  // ones included).
  QList<QWidget*> pieces() const;

  // Paints the shadow of a view lying at `view` in `painter`'s coordinates.
  static void paintShadow(QPainter& painter, const QRect& view, const Elevation& elevation);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Piece;
  explicit ShadowUnderlay(QWidget* target);
  ~ShadowUnderlay() override;
  void syncOnce();
  static void dropPiece(const QPointer<Piece>& piece);
  // Watches exactly `widgets` (the target and its hosts) for changes of place and
  // visibility.
  void watch(const QList<QWidget*>& widgets);
  // Takes the shadow's place again whenever one of `areas` comes to scroll or to fit.
  void followScrolling(const QList<QAbstractScrollArea*>& areas);

  QPointer<QWidget> target_;
  const QWidget* key_;
  QList<QPointer<Piece>> pieces_;
  QList<QPointer<QWidget>> watched_;
  QList<QPointer<QAbstractScrollArea>> scrollAreas_;
  QList<QMetaObject::Connection> rangeConnections_;
  bool syncing_ = false;
  bool again_ = false;
};

} // namespace veskar::kit
