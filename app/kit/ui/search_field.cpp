#include "kit/ui/search_field.h"

#include "kit/services/app_theme.h"
#include "kit/ui/font_icon.h"

#include <QAction>
#include <QEvent>

#include <algorithm>

namespace veskar::kit {

SearchField::SearchField(IconName icon, const QString& placeholder, const QString& clearToolTip,
                         QWidget* parent)
    : QLineEdit(parent), icon_(icon) {
  setPlaceholderText(placeholder);
  setAccessibleName(placeholder);
  leading_ = addAction(QIcon(), QLineEdit::LeadingPosition);
  leading_->setObjectName("searchFieldIcon");
  clear_ = addAction(QIcon(), QLineEdit::TrailingPosition);
  clear_->setObjectName("searchFieldClear");
  clear_->setToolTip(clearToolTip);
  clear_->setText(clearToolTip);
  clear_->setVisible(false);
  paintSymbols();
  connect(clear_, &QAction::triggered, this, [this] {
    clear();
    setFocus();
  });
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& text) { clear_->setVisible(!text.isEmpty()); });
}

void SearchField::setFieldHeight(int height) {
  setFixedHeight(height);
  // The theme's fields are padded for their full height; a lower one keeps the text's
  // line and its border (two pixels with the focus) inside it.
  const int vertical = std::max(0, (height - fontMetrics().height()) / 2 - 3);
  setStyleSheet(QStringLiteral("QLineEdit { padding: %1px 8px; } QLineEdit:focus { padding: %2px 7px; }")
                    .arg(vertical)
                    .arg(std::max(0, vertical - 1)));
}

void SearchField::setPreferredWidth(int width) {
  preferredWidth_ = width;
  updateGeometry();
}

QSize SearchField::sizeHint() const {
  const QSize hint = QLineEdit::sizeHint();
  return preferredWidth_ > 0 ? QSize(preferredWidth_, hint.height()) : hint;
}

QSize SearchField::minimumSizeHint() const {
  const QSize min = QLineEdit::minimumSizeHint();
  if (placeholderText().isEmpty()) return min;
  // The hint's width beside what the field keeps for itself: frame, padding and symbols
  // (a field's own size is seventeen x's of text with them).
  const int chrome =
      std::max(0, QLineEdit::sizeHint().width() - 17 * fontMetrics().horizontalAdvance(QLatin1Char('x')));
  return {std::max(min.width(), fontMetrics().horizontalAdvance(placeholderText()) + 4 + chrome),
          min.height()};
}

void SearchField::paintSymbols() {
  const QColor muted = AppTheme::current().color(&ColorScheme::onSurfaceVariant);
  leading_->setIcon(icon(icon_.view(), muted));
  clear_->setIcon(icon("close", muted));
}

void SearchField::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) paintSymbols();
}

} // namespace veskar::kit
