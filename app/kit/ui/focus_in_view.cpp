#include "kit/ui/focus_in_view.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace veskar::kit {
namespace {

// The room left round the control brought into view.
constexpr int kMargin = 8;

// The scroll area whose viewport `w` is, or none.
QScrollArea* areaOfViewport(QObject* w) {
  auto* area = qobject_cast<QScrollArea*>(w->parent());
  return area != nullptr && area->viewport() == w ? area : nullptr;
}

class FocusInView : public QObject {
public:
  using QObject::QObject;

  void follow() {
    qApp->installEventFilter(this);
    // A part holding the keys for a moment (a page, a group whose controls are busy) is
    // no stop: the view stays where it is.
    connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
      if (now != nullptr && (now->focusPolicy() & Qt::TabFocus) != 0) bringIntoView(now);
    });
  }

protected:
  // An area that changed size brings the control with the keys into view again, once its
  // content is laid out at the new size.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Resize || !watched->isWidgetType()) return false;
    QScrollArea* area = areaOfViewport(watched);
    if (area == nullptr || area->widget() == nullptr) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !area->widget()->isAncestorOf(focus) || pending_.contains(area)) return false;
    pending_.append(area);
    QPointer<QScrollArea> guarded = area;
    QMetaObject::invokeMethod(
        this,
        [this, guarded] {
          pending_.removeAll(guarded.data());
          pending_.removeAll(nullptr);
          QWidget* now = QApplication::focusWidget();
          if (guarded && guarded->widget() && now != nullptr && guarded->widget()->isAncestorOf(now) &&
              (now->focusPolicy() & Qt::TabFocus) != 0)
            bringIntoView(now);
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  QList<QPointer<QScrollArea>> pending_;
};

} // namespace

void bringIntoView(QWidget* widget) {
  if (widget == nullptr) return;
  for (QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
    QScrollArea* area = areaOfViewport(up);
    if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(widget)) continue;
    // The whole control where it fits (Qt's own rule shows only a field's cursor, and
    // misplaces a right-to-left area's content); one higher or wider than the view shows
    // its start.
    QWidget* content = area->widget();
    const QRect place(widget->mapTo(content, QPoint(0, 0)), widget->size());
    const QSize room = area->viewport()->size();
    const QRect view(-content->pos(), room);
    if (view.contains(place)) continue;
    const bool rtl = area->layoutDirection() == Qt::RightToLeft;
    // Where the content must stand in the viewport for [from, to] of it to show.
    const auto stand = [](int at, int from, int to, int room, bool startAtEnd) {
      if (to - from + 2 * kMargin > room) return startAtEnd ? room - to - 1 : -from; // the start
      if (to + kMargin > -at + room - 1) return room - 1 - to - kMargin;
      if (from - kMargin < -at) return kMargin - from;
      return at;
    };
    if (content->width() > room.width()) {
      const int x = stand(content->x(), place.left(), place.right(), room.width(), rtl);
      // Left to right, the bar's value is how far the content is moved left; right to left,
      // how far it is moved right of where its end meets the viewport's.
      const int value = rtl ? x - room.width() + content->width() : -x;
      area->horizontalScrollBar()->setValue(value);
    }
    if (content->height() > room.height())
      area->verticalScrollBar()->setValue(
          -stand(content->y(), place.top(), place.bottom(), room.height(), false));
  }
}

void keepFocusInView() {
  static QPointer<FocusInView> follower;
  if (!follower.isNull() || qApp == nullptr) return;
  follower = new FocusInView(qApp);
  follower->follow();
}

} // namespace veskar::kit
