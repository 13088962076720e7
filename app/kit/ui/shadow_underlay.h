#pragma once

#include "kit/ui/elevation.h"

#include <QPointer>
#include <QWidget>

class QPainter;

namespace veskar::kit {

// The shadow under one raised view ("elevationShadow"): a sibling just beneath it, as
// large as the shadow reaches within their parent, that takes no input and paints the
// view's shadow in the theme in force. The view itself keeps no effect, so it and its
// children paint as before, and the shadow costs a drawn picture, not a blur per paint.
// It follows the view's place, size, visibility, stacking and elevation, and goes with it.
class ShadowUnderlay : public QWidget {
  Q_OBJECT
public:
  // The underlay of `target`, made when it has none; none for a view without a parent or
  // in a splitter.
  static ShadowUnderlay* attach(QWidget* target);
  static ShadowUnderlay* of(const QWidget* target);

  QWidget* target() const { return target_; }
  // The target's elevation in the theme now.
  Elevation elevation() const;
  // Takes the target's place, stacking, visibility and elevation again.
  void sync();

  // Paints the shadow of a view lying at `view` in `painter`'s coordinates.
  static void paintShadow(QPainter& painter, const QRect& view, const Elevation& elevation);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  explicit ShadowUnderlay(QWidget* target);
  ~ShadowUnderlay() override;
  // Leaves the map from views to their underlays (the view goes, or this).
  void forget();

  QPointer<QWidget> target_;
  const QWidget* key_;
  QPointer<QWidget> watchedParent_;
};

} // namespace veskar::kit
