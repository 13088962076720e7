#include "kit/ui/elided_combo_box.h"

#include "kit/ui/bidi_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace veskar::kit {

namespace {

// The entries as the open list draws them: each in its own direction, kept apart from the
// list's (a Latin name keeps its final sign at its end in a right-to-left list).
class ElidedComboEntriesShown : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    QVariant value = QIdentityProxyModel::data(index, role);
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QString) return mixedRun(value.toString());
    return value;
  }
};

// The open list's painter, passing an entry's own colour on as its highlighted text: a
// style's selection colour would otherwise draw the chosen entry in its own. It draws the
// entry's text in its own direction.
class ElidedComboOwnColours : public QAbstractItemDelegate {
public:
  ElidedComboOwnColours(QAbstractItemDelegate* painter, QObject* parent)
      : QAbstractItemDelegate(parent), painter_(painter), shown_(new ElidedComboEntriesShown(this)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!painter_) return;
    QStyleOptionViewItem own(option);
    const QVariant colour = index.data(Qt::ForegroundRole);
    if (colour.canConvert<QBrush>()) {
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        own.palette.setBrush(group, QPalette::HighlightedText, qvariant_cast<QBrush>(colour));
    }
    painter_->paint(painter, own, shownIndex(index));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return painter_ ? painter_->sizeHint(option, shownIndex(index)) : QSize();
  }
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    return painter_ && painter_->editorEvent(event, model, option, index);
  }

private:
  QModelIndex shownIndex(const QModelIndex& index) const {
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    if (!model) return index;
    if (shown_->sourceModel() != model) shown_->setSourceModel(model);
    return shown_->mapFromSource(index);
  }

  QPointer<QAbstractItemDelegate> painter_;
  ElidedComboEntriesShown* shown_;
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
    // Cut, not merely isolated: the direction marks around a text that fits are no cut.
    if (withoutBidiControls(shownText()) != withoutBidiControls(whole)) {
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
