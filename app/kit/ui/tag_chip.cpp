#include "kit/ui/tag_chip.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar::kit {

TagChip::TagChip(const QString& label, std::optional<QColor> color, const QIcon& icon, QWidget* parent)
    : QFrame(parent), color_(color) {
  setObjectName("tagChip");
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(4);
  if (!icon.isNull()) {
    auto* symbol = new QLabel(this);
    symbol->setObjectName("tagChipIcon");
    symbol->setPixmap(tintedPixmap(icon, 12, this->color(), devicePixelRatioF()));
    row->addWidget(symbol);
  }
  label_ = new LineClampLabel(label, 1, this);
  label_->setObjectName("tagChipLabel");
  QFont f = AppTheme::current().font(TextStyle::labelMedium);
  f.setPixelSize(12);
  f.setWeight(QFont::DemiBold);
  label_->setFont(f);
  // The tint and the symbol keep the chip's colour; its words take the shade of it that
  // reads on the tint. The colour holds inside a button too (a tag beside a choice's title).
  const QColor tint = faded(this->color(), 0.12);
  const Argb ground = over(tint.rgba(), AppTheme::current().scheme().surface);
  setLabelColor(label_, QColor::fromRgba(readableOn(this->color().rgba(), ground)));
  label_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->addWidget(label_, 1);
}

QColor TagChip::color() const {
  return color_.value_or(palette().color(QPalette::Highlight));
}

void TagChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fill = faded(color(), 0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  const qreal r = height() / 2.0;
  p.drawRoundedRect(QRectF(rect()), r, r);
}

StatFigure::StatFigure(const QString& value, const QString& label, std::optional<QColor> color,
                       QWidget* parent)
    : QWidget(parent) {
  setObjectName("statFigure");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  const AppTheme& theme = AppTheme::current();

  value_ = new LineClampLabel(value, 1, this);
  value_->setObjectName("statFigureValue");
  QFont vf = theme.font(TextStyle::titleLarge);
  vf.setBold(true);
  value_->setFont(vf);
  value_->setAlignment(Qt::AlignHCenter);
  if (color) // a figure is words: the shade of its colour that reads
    setLabelColor(value_, wordsOf(*color));
  else
    setLabelColor(value_, &ColorScheme::onSurface);

  label_ = new LineClampLabel(label, 1, this);
  label_->setObjectName("statFigureLabel");
  label_->setFont(theme.font(TextStyle::bodySmall));
  label_->setAlignment(Qt::AlignHCenter);
  setLabelColor(label_, &ColorScheme::onSurface, 0.60);

  column->addWidget(value_);
  column->addWidget(label_);
}

} // namespace veskar::kit
