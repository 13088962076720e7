#include "kit/ui/focus_mark.h"

#include "kit/color_scheme.h"
#include "kit/services/app_theme.h"
#include "kit/ui/keys_routes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace veskar::kit {
namespace {

constexpr char kOwnMark[] = "veskarOwnFocusMark";
// The ring stands this far outside the control: a 1 px band, 2 px of colour, a 1 px band.
constexpr int kOutset = 4;

bool drawsOwnMark(const QWidget* w) {
  return w->property(kOwnMark).toBool();
}

// A field: its mark is the theme's border of the primary colour, drawn on its own edge
// (the same border the theme gives it; one with a look of its own gets it too).
bool isField(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

// The corners of the theme's fields.
constexpr int kFieldRadius = 10;

// The control a focused part belongs to: a compound control's part marks the control.
QWidget* markedControl(QWidget* focus) {
  for (QWidget* up = focus->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
    if (up->focusProxy() == focus) return up;
  return focus;
}

class FocusRing : public QWidget {
public:
  explicit FocusRing(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }
  // Where the control stands in this ring's parent.
  QRect around;
  int radius = 0;
  bool onEdge = false; // a field's border, rather than a ring round the control

protected:
  void paintEvent(QPaintEvent*) override {
    const AppTheme& theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF control = QRectF(around.translated(-pos()));
    const auto ring = [&](qreal out, qreal width, const QColor& colour) {
      const qreal middle = out - width / 2;
      QPen pen(colour, width);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      const QRectF r = control.adjusted(-middle, -middle, middle, middle);
      painter.drawRoundedRect(r, radius + middle, radius + middle);
    };
    if (onEdge) {
      ring(0, 2, theme.color(&ColorScheme::primary));
      return;
    }
    const QColor surface = theme.color(&ColorScheme::surface);
    ring(kOutset, 1, surface);
    ring(kOutset - 1, 2, theme.color(&ColorScheme::primary));
    ring(1, 1, surface);
  }
};

class FocusMarks : public QObject {
public:
  using QObject::QObject;

  void follow() {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusOn(now); });
  }

  QWidget* shown() const { return ring_ && ring_->isVisible() ? ring_.data() : nullptr; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::FocusIn:
      // Heard before the change of focus is told: the reason the keys came.
      lastFocused_ = watched;
      lastReason_ = static_cast<QFocusEvent*>(event)->reason();
      break;
    // The ring shows while the keyboard is in use: from a key pressed to the next click.
    case QEvent::KeyPress:
      if (!byKeys_ && watched->isWidgetType()) {
        byKeys_ = true;
        if (control_) place();
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
      byKeys_ = false;
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (watched == ring_.data() || !isWatched(watched)) break;
      if (!placing_) {
        placing_ = true;
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
      }
      break;
    default:
      break;
    }
    return false;
  }

private:
  bool isWatched(const QObject* o) const {
    for (const QPointer<QWidget>& w : watched_)
      if (w.data() == o) return true;
    return false;
  }

  void focusOn(QWidget* now) {
    watched_.clear();
    control_ = nullptr;
    if (now != nullptr && now->window()->windowType() != Qt::Popup) {
      QWidget* control = markedControl(now);
      // A page or a route holding the keys for a moment is no stop: it shows none.
      const bool stop = (control->focusPolicy() & Qt::TabFocus) != 0 && !control->isWindow() &&
                        keysRouteOf(control) != control;
      if (stop && !drawsOwnMark(control) && !drawsOwnMark(now)) {
        control_ = control;
        // Keys that came by a click show no ring, nor keys given by the program while the
        // pointer is what is in use (a dialog closed by a click hands them back).
        byPointer_ = QApplication::mouseButtons() != Qt::NoButton ||
                     (lastFocused_ == now && lastReason_ == Qt::MouseFocusReason);
        QWidget* route = keysRouteOf(control);
        for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
          watched_.emplace_back(w);
          if (w == route) break;
        }
      }
    }
    place();
  }

  // Puts the ring round the control in its route, cut to what its parts show of it.
  void place() {
    placing_ = false;
    QWidget* control = control_.data();
    if (control == nullptr || byPointer_ || !byKeys_ || !control->isVisible()) {
      if (ring_) ring_->hide();
      return;
    }
    QWidget* route = keysRouteOf(control);
    if (route == nullptr) return;
    if (!ring_ || ring_->parentWidget() != route) {
      delete ring_.data();
      ring_ = new FocusRing(route);
    }
    const QRect around(control->mapTo(route, QPoint(0, 0)), control->size());
    QRect clip = around.adjusted(-kOutset, -kOutset, kOutset, kOutset);
    for (QWidget* up = control->parentWidget(); up != nullptr && route->isAncestorOf(up);
         up = up->parentWidget())
      clip &= QRect(up->mapTo(route, QPoint(0, 0)), up->size());
    clip &= route->rect();
    if (clip.isEmpty()) {
      ring_->hide();
      return;
    }
    ring_->around = around;
    ring_->onEdge = isField(control);
    ring_->radius =
        std::min(ring_->onEdge ? kFieldRadius : 12, std::min(around.width(), around.height()) / 2);
    ring_->setGeometry(clip);
    ring_->raise();
    ring_->show();
    ring_->update();
  }

  QPointer<QWidget> control_;
  QPointer<FocusRing> ring_;
  std::vector<QPointer<QWidget>> watched_;
  bool byPointer_ = false;
  bool byKeys_ = false; // a key was pressed since the last click
  bool placing_ = false;
  QObject* lastFocused_ = nullptr; // only compared, never used
  Qt::FocusReason lastReason_ = Qt::OtherFocusReason;
};

QPointer<FocusMarks>& marks() {
  static QPointer<FocusMarks> instance;
  return instance;
}

} // namespace

void showFocusMarks() {
  if (!marks().isNull() || qApp == nullptr) return;
  marks() = new FocusMarks(qApp);
  marks()->follow();
}

void drawsOwnFocusMark(QWidget* widget) {
  if (widget != nullptr) widget->setProperty(kOwnMark, true);
}

QWidget* focusMarkShown() {
  return marks() ? marks()->shown() : nullptr;
}

} // namespace veskar::kit
