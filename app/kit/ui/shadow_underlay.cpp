#include "kit/ui/shadow_underlay.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSplitter>
#include <qdrawutil.h>

#include <cmath>

namespace veskar::kit {
namespace {

QHash<const QWidget*, ShadowUnderlay*>& shadowUnderlays() {
  static QHash<const QWidget*, ShadowUnderlay*> map;
  return map;
}

// From the view's edge inwards, how far its corners and the blur around them bend the
// shadow; beyond that, along each side, the shadow is the same all the way.
int shadowCorner(const Elevation& e) {
  return e.cornerRadius + static_cast<int>(std::ceil(shadowShape(e.level).blur));
}

// The shadow of a view of `body` size with the view's own place left clear, drawn by
// Qt's drop-shadow effect once and kept: the picture is as large as the shadow reaches.
QPixmap shadowPicture(const Elevation& e, const QSize& body) {
  const QString key = QStringLiteral("veskar-shadow:%1:%2:%3:%4x%5")
                          .arg(e.color.rgba())
                          .arg(e.level)
                          .arg(e.cornerRadius)
                          .arg(body.width())
                          .arg(body.height());
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;
  const ShadowShape shape = shadowShape(e.level);
  const QMargins reach = shape.reach();
  QImage image(body.grownBy(reach), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(QPointF(reach.left(), reach.top()), QSizeF(body)), e.cornerRadius,
                         e.cornerRadius);
  {
    QGraphicsScene scene(QRectF(image.rect()));
    QGraphicsPathItem* item = scene.addPath(outline, Qt::NoPen, QBrush(Qt::black));
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setColor(e.color);
    effect->setBlurRadius(shape.blur);
    effect->setOffset(shape.offset);
    item->setGraphicsEffect(effect);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    // The view paints its own place: only what lies around it is shadow.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outline, Qt::black);
  }
  cached = QPixmap::fromImage(image);
  QPixmapCache::insert(key, cached);
  return cached;
}

} // namespace

ShadowUnderlay* ShadowUnderlay::of(const QWidget* target) {
  return shadowUnderlays().value(target, nullptr);
}

ShadowUnderlay* ShadowUnderlay::attach(QWidget* target) {
  if (target == nullptr || target->parentWidget() == nullptr || target->isWindow()) return nullptr;
  // A splitter takes every child for a pane of its own.
  if (qobject_cast<QSplitter*>(target->parentWidget()) != nullptr) return nullptr;
  if (ShadowUnderlay* existing = of(target)) return existing;
  auto* underlay = new ShadowUnderlay(target);
  underlay->sync();
  return underlay;
}

ShadowUnderlay::ShadowUnderlay(QWidget* target)
    : QWidget(target->parentWidget()), target_(target), key_(target) {
  setObjectName("elevationShadow");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  shadowUnderlays().insert(key_, this);
  target->installEventFilter(this);
  connect(target, &QObject::destroyed, this, [this] {
    forget();
    hide();
    deleteLater();
  });
}

ShadowUnderlay::~ShadowUnderlay() {
  forget();
}

void ShadowUnderlay::forget() {
  if (key_ != nullptr && shadowUnderlays().value(key_) == this) shadowUnderlays().remove(key_);
  key_ = nullptr;
}

Elevation ShadowUnderlay::elevation() const {
  return themeElevation(target_, AppTheme::current());
}

void ShadowUnderlay::sync() {
  QWidget* parent = target_ ? target_->parentWidget() : nullptr;
  if (parent == nullptr) {
    hide();
    return;
  }
  if (parentWidget() != parent) setParent(parent);
  if (watchedParent_ != parent) {
    if (watchedParent_) watchedParent_->removeEventFilter(this);
    watchedParent_ = parent;
    parent->installEventFilter(this);
  }
  const Elevation e = elevation();
  const bool wanted = e.raised() && !target_->isHidden();
  if (wanted) {
    const QRect area =
        target_->geometry().marginsAdded(shadowShape(e.level).reach()).intersected(parent->rect());
    setGeometry(area);
    stackUnder(target_);
  }
  setVisible(wanted);
  update();
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedParent_.data()) {
    if (event->type() == QEvent::Resize) sync();
    return false;
  }
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::ZOrderChange:
  case QEvent::ParentChange:
  case QEvent::EnabledChange:
  case QEvent::StyleChange:
  case QEvent::DynamicPropertyChange:
    sync();
    break;
  default:
    break;
  }
  return false;
}

void ShadowUnderlay::paintEvent(QPaintEvent*) {
  if (!target_) return;
  const Elevation e = elevation();
  if (!e.raised()) return;
  QPainter painter(this);
  paintShadow(painter, QRect(target_->pos() - pos(), target_->size()), e);
}

void ShadowUnderlay::paintShadow(QPainter& painter, const QRect& view, const Elevation& e) {
  if (!e.raised() || view.isEmpty()) return;
  const QMargins reach = shadowShape(e.level).reach();
  const int corner = shadowCorner(e);
  const int side = 2 * corner + 1;
  if (view.width() < side || view.height() < side) {
    // Too small to be pieced together from corners and sides: a picture of its own size.
    painter.drawPixmap(view.topLeft() - QPoint(reach.left(), reach.top()), shadowPicture(e, view.size()));
    return;
  }
  // Corners and sides of one small picture, the sides stretched along the view.
  const QMargins piece = reach + QMargins(corner, corner, corner, corner);
  qDrawBorderPixmap(&painter, view.marginsAdded(reach), piece, shadowPicture(e, QSize(side, side)));
}

} // namespace veskar::kit
