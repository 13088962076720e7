#include "review/ui/zoom_controls.h"

#include "kit/ui/busy_focus.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "review/ui/review_look.h"

#include <QBoxLayout>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace veskar::review {
namespace {

constexpr int kRadius = 24;
constexpr double kSurfaceOpacity = 0.92;
constexpr double kDisabledOpacity = 0.3;

// The symbol in the text colour, and the same drawing at 0.3 opacity when disabled (so
// crossing strokes do not add up to a darker mark).
QIcon controlIcon(kit::IconName symbol) {
  QIcon icon;
  const QIcon drawn = kit::icon(symbol.view(), ReviewLook::text());
  for (const int size : {20, 40}) {
    const QPixmap normal = drawn.pixmap(size, size);
    QPixmap faint(normal.size());
    faint.setDevicePixelRatio(normal.devicePixelRatio());
    faint.fill(Qt::transparent);
    QPainter p(&faint);
    p.setOpacity(kDisabledOpacity);
    p.drawPixmap(0, 0, normal);
    p.end();
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(faint, QIcon::Disabled);
  }
  return icon;
}

QToolButton* controlButton(kit::IconName symbol, const QString& tooltip, const char* name,
                           std::function<void()> action, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(controlIcon(symbol));
  button->setIconSize(QSize(20, 20));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setFixedSize(40, 40);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet("QToolButton { border: none; background: transparent; border-radius: 20px; }"
                        "QToolButton:hover:enabled { background: rgba(127,127,127,40); }");
  QObject::connect(button, &QToolButton::clicked, parent, [action = std::move(action)] {
    if (action) action();
  });
  return button;
}

// The room round the buttons: more along the way they stand than across it.
constexpr QMargins kColumnMargins(4, 6, 4, 6);
constexpr QMargins kRowMargins(6, 4, 6, 4);

} // namespace

ZoomControls::ZoomControls(Actions actions, QWidget* parent) : QFrame(parent) {
  setObjectName("zoomControls");
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(kColumnMargins);
  layout->setSpacing(2);
  in_ = controlButton("add", QStringLiteral("تكبير"), "zoomIn", std::move(actions.zoomIn), this);
  out_ = controlButton("remove", QStringLiteral("تصغير"), "zoomOut", std::move(actions.zoomOut), this);
  reset_ =
      controlButton("fit_screen", QStringLiteral("ملء الشاشة"), "zoomReset", std::move(actions.reset), this);
  layout->addWidget(in_);
  layout->addWidget(out_);
  layout->addWidget(reset_);
  setFixedSize(sizeHint());
}

void ZoomControls::setAcross(bool across) {
  auto* layout = static_cast<QBoxLayout*>(this->layout());
  const QBoxLayout::Direction direction = across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (layout->direction() == direction) return;
  layout->setDirection(direction);
  layout->setContentsMargins(across ? kRowMargins : kColumnMargins);
  setFixedSize(layout->sizeHint());
}

QSize ZoomControls::upright() const {
  const QMargins& m = kColumnMargins;
  const QSize button = in_->size();
  const int spacing = layout()->spacing();
  return {button.width() + m.left() + m.right(), 3 * button.height() + 2 * spacing + m.top() + m.bottom()};
}

void ZoomControls::setEnabledStates(bool canZoomIn, bool canZoomOut) {
  // A button pressed from the keys to its bound (8 times, or back to 1) is disabled under
  // the focus: the panel keeps the keys (Qt would hand them to the next button, which the
  // next key would press, or out of the panel), and gives them back when it comes enabled.
  kit::setEnabledKeepingFocus(this, {in_}, canZoomIn);
  kit::setEnabledKeepingFocus(this, {out_, reset_}, canZoomOut);
}

void ZoomControls::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
  // A soft shadow under the raised panel.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, ReviewLook::dark() ? 90 : 40));
  p.drawRoundedRect(box.translated(0, 1.5), kRadius, kRadius);
  p.setBrush(faded(ReviewLook::surface(), kSurfaceOpacity));
  p.drawRoundedRect(box, kRadius, kRadius);
}

} // namespace veskar::review
