#include "kit/ui/elided_button.h"

#include "kit/ui/bidi_text.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace veskar::kit {

ElidedButton::ElidedButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent), label_(label) {
  setAccessibleName(label);
}

void ElidedButton::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label);
  elide();
  updateGeometry();
}

QSize ElidedButton::sizeHint() const {
  // The style's size for the whole label, whatever is shown now.
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text = label_;
  const QFontMetrics metrics = fontMetrics();
  QSize content(metrics.horizontalAdvance(label_), metrics.height());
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
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) elide();
}

void ElidedButton::elide() {
  // The room the style leaves the label: the contents less the icon and its gap.
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const int room = contents.width() - (icon().isNull() ? 0 : iconSize().width() + 4) - 2;
  const QString shown = elided(label_, fontMetrics(), std::max(0, room), this);
  if (shown != text()) setText(shown);
  // A cut label shows whole as the tooltip; a tooltip set by the button's owner is kept.
  if (shown != label_ && (toolTip().isEmpty() || ownToolTip_)) {
    setToolTip(label_);
    ownToolTip_ = true;
  } else if (shown == label_ && ownToolTip_) {
    setToolTip(QString());
    ownToolTip_ = false;
  }
}

} // namespace veskar::kit
