#include "kit/ui/elided_button.h"

#include "kit/ui/bidi_text.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace veskar::kit {

namespace {

// The longest extension kept whole after a cut file name (".xlsx", ".jpeg").
constexpr int kElidedButtonExtension = 6;

// `name` cut at its end to `room`, a file name's extension kept after the "…" while
// any of the name before it still shows.
QString elidedButtonCut(const QFontMetrics& metrics, const QString& name, int room, bool keepExtension) {
  if (metrics.horizontalAdvance(name) <= room) return name;
  const int dot = keepExtension ? static_cast<int>(name.lastIndexOf(QLatin1Char('.'))) : -1;
  if (dot > 0 && name.size() - dot <= kElidedButtonExtension) {
    const QString extension = name.mid(dot);
    const QString stem =
        metrics.elidedText(name.left(dot), Qt::ElideRight, room - metrics.horizontalAdvance(extension));
    if (stem.size() > 1) return stem + extension;
  }
  return metrics.elidedText(name, Qt::ElideRight, room);
}

} // namespace

ElidedButton::ElidedButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent), label_(label) {
  setAccessibleName(label);
  // A push button's own policy holds it at its whole label's width; this one gives way
  // down to its least size, cutting the label.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedButton::setLabel(const QString& label) {
  label_ = label;
  elidedRoom_ = -1;
  setAccessibleName(label);
  elide();
  updateGeometry();
}

void ElidedButton::setCut(Cut cut) {
  cut_ = cut;
  elidedRoom_ = -1;
  elide();
}

QSize ElidedButton::sizeHint() const {
  // The style's size for the whole label, whatever is shown now.
  return sizeFor(label_);
}

QSize ElidedButton::minimumSizeHint() const {
  return sizeFor(QString(QChar(0x2026)));
}

QSize ElidedButton::sizeFor(const QString& shown) const {
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text = shown;
  const QFontMetrics metrics = fontMetrics();
  // The label's room as elide() measures it: its advance and the two pixels kept clear.
  QSize content(metrics.horizontalAdvance(shown) + 2, metrics.height());
  if (!icon().isNull()) {
    content.rwidth() += iconSize().width() + 4;
    content.setHeight(std::max(content.height(), iconSize().height()));
  }
  return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

void ElidedButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  elide();
}

void ElidedButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::LayoutDirectionChange) {
    elidedRoom_ = -1;
    elide();
  }
}

void ElidedButton::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  elide();
}

void ElidedButton::elide() {
  // Cut once shown, at the room it is shown in: not at the size it has before its layout
  // gives it one, each time a style polishes it on its way there.
  if (!isVisible()) return;
  // The room the style leaves the label: the contents less the icon and its gap.
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const int room = contents.width() - (icon().isNull() ? 0 : iconSize().width() + 4) - 2;
  // The same label, font and direction in the same room: cut as it is.
  if (room == elidedRoom_) return;
  elidedRoom_ = room;
  QString shown;
  if (cut_ == Cut::end) {
    shown = elided(label_, fontMetrics(), std::max(0, room), this, &elided_);
  } else {
    // A name is shown as written: in its own direction, an "&" as itself.
    const QString cut = elidedButtonCut(fontMetrics(), label_, std::max(0, room), cut_ == Cut::fileName);
    elided_ = cut != label_;
    shown = mixedRun(cut).replace(QLatin1Char('&'), QLatin1String("&&"));
  }
  if (shown != text()) setText(shown);
  // A cut label shows whole as the tooltip; a tooltip set by the button's owner is kept.
  if (elided_ && (toolTip().isEmpty() || ownToolTip_)) {
    setToolTip(label_);
    ownToolTip_ = true;
  } else if (!elided_ && ownToolTip_) {
    setToolTip(QString());
    ownToolTip_ = false;
  }
}

} // namespace veskar::kit
