#include "kit/ui/elided_combo_box.h"

#include "kit/ui/bidi_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace veskar::kit {

namespace {

// The open list's painter, passing an entry's own colour on as its highlighted text: a
// style's selection colour would otherwise draw the chosen entry in its own.
class ElidedComboOwnColours : public QAbstractItemDelegate {
public:
  ElidedComboOwnColours(QAbstractItemDelegate* painter, QObject* parent)
      : QAbstractItemDelegate(parent), painter_(painter) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!painter_) return;
    QStyleOptionViewItem own(option);
    const QVariant colour = index.data(Qt::ForegroundRole);
    if (colour.canConvert<QBrush>()) {
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        own.palette.setBrush(group, QPalette::HighlightedText, qvariant_cast<QBrush>(colour));
    }
    painter_->paint(painter, own, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return painter_ ? painter_->sizeHint(option, index) : QSize();
  }
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    return painter_ && painter_->editorEvent(event, model, option, index);
  }

private:
  QPointer<QAbstractItemDelegate> painter_;
};

} // namespace

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(4);
}

QString ElidedComboBox::shownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return shownText(option);
}

QFont ElidedComboBox::shownFont() const {
  const QVariant own = itemData(currentIndex(), Qt::FontRole);
  return own.canConvert<QFont>() ? qvariant_cast<QFont>(own).resolve(font()) : font();
}

QString ElidedComboBox::shownText(const QStyleOptionComboBox& option) const {
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  int room = field.width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  return elided(option.currentText, QFontMetrics(shownFont()), std::max(0, room), this);
}

void ElidedComboBox::showPopup() {
  // The list's own painter is the style's; it is wrapped once the list is about to show.
  QAbstractItemDelegate* painter = view()->itemDelegate();
  if (painter != nullptr && dynamic_cast<ElidedComboOwnColours*>(painter) == nullptr)
    view()->setItemDelegate(new ElidedComboOwnColours(painter, this));
  QComboBox::showPopup();
}

bool ElidedComboBox::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !isEditable()) {
    const QString whole = currentText();
    if (withoutBidiControls(shownText()) != whole) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, this);
      return true;
    }
  }
  return QComboBox::event(event);
}

void ElidedComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0 && !placeholderText().isEmpty()) {
    option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    option.currentText = placeholderText();
  }
  if (currentIndex() >= 0) {
    const QVariant colour = itemData(currentIndex(), Qt::ForegroundRole);
    if (colour.canConvert<QBrush>() && isEnabled()) {
      for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        option.palette.setBrush(role, qvariant_cast<QBrush>(colour));
      painter.setPen(qvariant_cast<QBrush>(colour).color());
    }
    painter.setFont(shownFont());
  }
  if (!isEditable()) option.currentText = shownText(option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace veskar::kit
