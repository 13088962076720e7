#include "kit/ui/shadow_underlay.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRegion>
#include <QScrollBar>
#include <QSplitter>
#include <qdrawutil.h>

#include <cmath>
#include <utility>

namespace veskar::kit {
namespace {

QHash<const QWidget*, ShadowUnderlay*>& shadowUnderlays() {
  static QHash<const QWidget*, ShadowUnderlay*> map;
  return map;
}

// From the view's edge inwards, how far its corners and the blur around them bend the
// shadow; beyond that, along each side, the shadow is the same all the way.
int shadowCorner(const Elevation& e) {
  return e.cornerRadius + static_cast<int>(std::ceil(e.shape().blur));
}

// The shadow of a view of `body` size with the view's own place left clear, drawn by
// Qt's drop-shadow effect once and kept: the picture is as large as the shadow reaches.
QPixmap shadowPicture(const Elevation& e, const QSize& body) {
  const ShadowShape shape = e.shape();
  const QString key = QStringLiteral("veskar-shadow:%1:%2,%3,%4:%5:%6x%7")
                          .arg(e.color.rgba())
                          .arg(shape.blur)
                          .arg(shape.offset.x())
                          .arg(shape.offset.y())
                          .arg(e.cornerRadius)
                          .arg(body.width())
                          .arg(body.height());
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;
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

// The scroll area whose viewport `host` is, if it is one.
QAbstractScrollArea* viewportArea(const QWidget* host) {
  auto* area = qobject_cast<QAbstractScrollArea*>(host->parentWidget());
  return area != nullptr && area->viewport() == host ? area : nullptr;
}

bool scrolls(const QAbstractScrollArea* area) {
  const QScrollBar* down = area->verticalScrollBar();
  const QScrollBar* across = area->horizontalScrollBar();
  return down->maximum() > down->minimum() || across->maximum() > across->minimum();
}

// Where a shadow stops: a window, and the viewport of a scroll area that scrolls, which
// shows only what lies within it. Content that fits its scroll area whole has nothing
// out of sight: its shadow falls past the viewport like any view's past its parent.
bool endsShadows(const QWidget* host) {
  if (host->isWindow()) return true;
  const QAbstractScrollArea* area = viewportArea(host);
  return area != nullptr && scrolls(area);
}

} // namespace

// One host's part of the shadow: beneath all the host's children, over the part of the
// shadow that falls on the host and outside the child that holds the view, if any.
class ShadowUnderlay::Piece : public QWidget {
public:
  Piece(ShadowUnderlay* owner, QWidget* host) : QWidget(host), owner_(owner) {
    setObjectName("elevationShadow");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

  // Lies over `area` of its host, clear of `cover` (none: the view itself, which paints
  // its own place), and shows when `shown`.
  void place(const QRect& area, QWidget* cover, bool shown) {
    cover_ = cover;
    if (shown) {
      setGeometry(area);
      if (!beneathTheViews()) lower();
    }
    setVisible(shown);
    update();
  }

protected:
  // Whether only other shadows' pieces lie beneath this one in its host (moving it to
  // the bottom again would only stir the host's pieces among themselves).
  bool beneathTheViews() const {
    for (const QObject* child : parentWidget()->children()) {
      if (child == this) return true;
      if (child->isWidgetType() && dynamic_cast<const Piece*>(child) == nullptr) return false;
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QWidget* target = owner_ ? owner_->target() : nullptr;
    QWidget* host = parentWidget();
    if (target == nullptr || host == nullptr || !host->isAncestorOf(target)) return;
    const Elevation e = owner_->elevation();
    if (!e.raised()) return;
    QPainter painter(this);
    if (cover_) painter.setClipRegion(QRegion(rect()) - QRegion(cover_->geometry().translated(-pos())));
    paintShadow(painter, QRect(target->mapTo(host, QPoint(0, 0)) - pos(), target->size()), e);
  }

private:
  QPointer<ShadowUnderlay> owner_;
  QPointer<QWidget> cover_;
};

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

ShadowUnderlay::ShadowUnderlay(QWidget* target) : QObject(target), target_(target), key_(target) {
  shadowUnderlays().insert(key_, this);
}

ShadowUnderlay::~ShadowUnderlay() {
  if (shadowUnderlays().value(key_) == this) shadowUnderlays().remove(key_);
  // The pieces lie in the view's ancestors, which outlive it.
  for (const QPointer<Piece>& piece : std::as_const(pieces_))
    delete piece.data();
}

Elevation ShadowUnderlay::elevation() const {
  return themeElevation(target_, AppTheme::current());
}

QList<QWidget*> ShadowUnderlay::pieces() const {
  QList<QWidget*> out;
  for (const QPointer<Piece>& piece : pieces_)
    if (piece) out << piece.data();
  return out;
}

void ShadowUnderlay::sync() {
  // Showing a piece lays out its host's ancestors again, which may move the view or a host
  // on the way: the places are taken again once this round is over, not within it.
  if (syncing_) {
    again_ = true;
    return;
  }
  syncing_ = true;
  for (int round = 0; round < 4; ++round) {
    again_ = false;
    syncOnce();
    if (!again_) break;
  }
  syncing_ = false;
}

void ShadowUnderlay::syncOnce() {
  QWidget* target = target_.data();
  QWidget* parent = target != nullptr && !target->isWindow() ? target->parentWidget() : nullptr;
  if (parent != nullptr && qobject_cast<QSplitter*>(parent) != nullptr) parent = nullptr;
  const Elevation e = parent != nullptr ? elevation() : Elevation{};
  // The hosts the shadow falls on, from the parent outwards; in each, where the shadow
  // lies and the child that holds the view.
  QList<QWidget*> hosts;
  QList<QRect> areas;
  QList<QWidget*> covers;
  if (e.raised()) {
    QRect shadow = target->geometry().marginsAdded(e.shape().reach());
    QWidget* cover = nullptr;
    for (QWidget* host = parent;;) {
      hosts << host;
      areas << shadow.intersected(host->rect());
      covers << cover;
      if (host->rect().contains(shadow) || endsShadows(host)) break;
      QWidget* up = host->parentWidget();
      if (up == nullptr || qobject_cast<QSplitter*>(up) != nullptr) break;
      shadow.translate(host->pos());
      cover = host;
      host = up;
    }
  }
  QList<QWidget*> watched = hosts;
  if (target != nullptr) watched.prepend(target);
  watch(watched);
  // A scroll area on the way clips the shadow or not as its content comes to scroll or
  // to fit, which its scroll bars' ranges tell.
  QList<QAbstractScrollArea*> scrollAreas;
  for (QWidget* host : std::as_const(hosts))
    if (QAbstractScrollArea* area = viewportArea(host)) scrollAreas << area;
  followScrolling(scrollAreas);

  while (pieces_.size() > hosts.size())
    dropPiece(pieces_.takeLast());
  for (qsizetype i = 0; i < hosts.size(); ++i) {
    if (i == pieces_.size()) pieces_ << QPointer<Piece>();
    if (pieces_[i] && pieces_[i]->parentWidget() != hosts[i]) dropPiece(std::exchange(pieces_[i], nullptr));
    if (!pieces_[i]) pieces_[i] = new Piece(this, hosts[i]);
    QRegion falls(areas[i]);
    if (covers[i] != nullptr) falls -= covers[i]->geometry();
    pieces_.at(i)->place(falls.boundingRect(), covers[i], target->isVisibleTo(hosts[i]) && !falls.isEmpty());
  }
}

// A piece that is no longer needed goes once the events under way are handled: a sync
// runs inside its host's own handling (showing its children, laying them out), which
// still holds the host's children as they were and would touch a piece deleted here.
void ShadowUnderlay::dropPiece(const QPointer<Piece>& piece) {
  if (!piece) return;
  piece->hide();
  piece->deleteLater();
}

void ShadowUnderlay::followScrolling(const QList<QAbstractScrollArea*>& areas) {
  QList<QPointer<QAbstractScrollArea>> now(areas.begin(), areas.end());
  if (now == scrollAreas_) return;
  for (const QMetaObject::Connection& c : std::as_const(rangeConnections_))
    disconnect(c);
  rangeConnections_.clear();
  for (QAbstractScrollArea* area : areas)
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
      rangeConnections_ << connect(bar, &QScrollBar::rangeChanged, this, &ShadowUnderlay::sync);
  scrollAreas_ = now;
}

void ShadowUnderlay::watch(const QList<QWidget*>& widgets) {
  for (const QPointer<QWidget>& w : std::as_const(watched_))
    if (w && !widgets.contains(w.data())) w->removeEventFilter(this);
  QList<QPointer<QWidget>> now;
  for (QWidget* w : widgets) {
    if (!watched_.contains(w)) w->installEventFilter(this);
    now << w;
  }
  watched_ = now;
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  // The place or visibility of the view or of a host between it and the shadow's edge.
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
  case QEvent::ParentChange:
    sync();
    break;
  // The view's elevation.
  case QEvent::EnabledChange:
  case QEvent::StyleChange:
  case QEvent::DynamicPropertyChange:
    if (watched == target_.data()) sync();
    break;
  default:
    break;
  }
  return false;
}

void ShadowUnderlay::paintShadow(QPainter& painter, const QRect& view, const Elevation& e) {
  if (!e.raised() || view.isEmpty()) return;
  const QMargins reach = e.shape().reach();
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
