/*
 * Lets the user type a school's name and optionally pick its colour, then passes both to the
 * `save` callback. The constructor builds the widgets from the parameters and leaves out title,
 * subtitle, colour box and cancel button when they are not asked for. The save button and Enter in
 * the name field both lead to `submit`, which either shows the refusal under the name or reports
 * the saved school through `onSaved`. The coloured dot drawn at the top serves the colour list
 * here and can be used for other icons.
 */
#include "settings/ui/school_form.h"

#include "kit/school_colors.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/theme_look.h"
#include "settings/ui/settings_cards.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::settings {

QIcon schoolColourDot(QRgb argb, int side, qreal diameter) {
  QPixmap pixmap(side, side);
  // A new pixmap starts with undefined content, so it is cleared before the dot is drawn;
  // otherwise the corners around the circle could show garbage.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(argb));
  // The same margin on each side centres the dot: side 32 and diameter 26 give 3, side 40 and
  // diameter 24 give 8. The diameter is a qreal, so an odd difference keeps its half pixel.
  const qreal inset = (side - diameter) / 2;
  p.drawEllipse(QRectF(inset, inset, diameter, diameter));
  return QIcon(pixmap);
}

namespace {

using kit::AppTheme;
using kit::ColorScheme;

// The label is created without a parent; adding it to the form's column gives it one. The buddy
// has to exist first, so the field is built before its caption.
QLabel* schoolFormCaption(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  QFont font = AppTheme::current().font(kit::TextStyle::labelLarge);
  label->setFont(font);
  return label;
}

} // namespace

// `params` is moved from here, so the body reads `params_` throughout. `colour_` stays null when
// no colour is asked for, and users of it have to check.
SchoolForm::SchoolForm(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName(params_.prefix + "Form");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  if (!params_.title.isEmpty()) {
    auto* title = new QLabel(params_.title, this);
    title->setObjectName(params_.prefix + "Title");
    QFont headline = AppTheme::current().font(kit::TextStyle::headlineSmall);
    headline.setWeight(QFont::Bold);
    title->setFont(headline);
    title->setWordWrap(true);
    column->addWidget(title);
  }
  if (!params_.subtitle.isEmpty()) {
    auto* subtitle = new QLabel(params_.subtitle, this);
    subtitle->setObjectName(params_.prefix + "Subtitle");
    subtitle->setWordWrap(true);
    settingsCardsMute(subtitle);
    column->addWidget(subtitle);
    column->addSpacing(8);
  }

  name_ = new QLineEdit(params_.initialName, this);
  name_->setObjectName(params_.prefix + "Name");
  name_->setPlaceholderText(QStringLiteral("مثال: مدرسة النور الابتدائية"));
  name_->setMinimumHeight(36);
  column->addWidget(schoolFormCaption(QStringLiteral("اسم المدرسة"), name_));
  column->addWidget(name_);

  error_ = new QLabel(this);
  error_->setObjectName(params_.prefix + "Error");
  error_->setWordWrap(true);
  error_->setStyleSheet(
      QStringLiteral("color: %1;")
          .arg(kit::cssColor(kit::wordsOf(AppTheme::current().color(&ColorScheme::error)))));
  error_->hide();
  column->addWidget(error_);

  // Each item carries its ARGB value as a 64-bit number, which `chosenColour` reads back. The
  // icons are drawn larger than shown: a 26-pixel dot in a 32-pixel picture, scaled to 18, comes
  // out about 14.6 pixels wide.
  if (params_.withColour) {
    colour_ = new QComboBox(this);
    colour_->setObjectName(params_.prefix + "Colour");
    colour_->setMinimumHeight(36);
    colour_->setIconSize(QSize(18, 18));
    for (const auto& color : kit::schoolColors)
      colour_->addItem(schoolColourDot(color.argb, 32, 26),
                       QString::fromUtf8(color.name.data(), static_cast<qsizetype>(color.name.size())),
                       QVariant::fromValue<qlonglong>(color.argb));
    colour_->setCurrentIndex(0);
    column->addSpacing(4);
    column->addWidget(schoolFormCaption(QStringLiteral("لون المدرسة"), colour_));
    column->addWidget(colour_);
  }

  save_ = new QPushButton(params_.saveLabel, this);
  save_->setObjectName(params_.prefix + "Save");
  save_->setProperty("variant", "raised");
  save_->setMinimumHeight(36);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  column->addSpacing(8);
  // A cancel callback marks use inside a dialog: the buttons then go through `dialogActions`;
  // otherwise they are a plain row of the form.
  if (params_.onCancel) {
    auto* cancel = new QPushButton(QStringLiteral("إلغاء"), this);
    cancel->setObjectName(params_.prefix + "Cancel");
    cancel->setProperty("variant", "text");
    // Keeps Enter in a QDialog from being turned into a press of the cancel button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { params_.onCancel(); });
    actions->addWidget(cancel);
    actions->addWidget(save_);
    column->addWidget(kit::dialogActions(actions));
  } else {
    actions->addWidget(save_);
    column->addLayout(actions);
  }

  connect(save_, &QPushButton::clicked, this, &SchoolForm::submit);
  connect(name_, &QLineEdit::returnPressed, this, &SchoolForm::submit);
  // textEdited fires for typing but not for setText, so the refusal disappears as soon as the user
  // starts correcting the name.
  connect(name_, &QLineEdit::textEdited, this, [this] { error_->hide(); });
}

// Falls back to the first colour of the palette when there is no colour box or nothing is selected
// in it, so the palette must not be empty. A form without colour still hands that value to `save`,
// which may ignore it.
std::int64_t SchoolForm::chosenColour() const {
  if (colour_ == nullptr || colour_->currentIndex() < 0) return kit::schoolColors.front().argb;
  return colour_->currentData().toLongLong();
}

void SchoolForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Focus is set on the next turn of the event loop, once showing has finished. The field is the
  // timer's context, so nothing runs if it is destroyed before then. This happens at each show,
  // not just the first.
  QTimer::singleShot(0, name_, [f = name_] { f->setFocus(Qt::OtherFocusReason); });
}

// Passes the name exactly as typed; trimming and checking are left to `save`. Without a `save`
// callback it does nothing.
void SchoolForm::submit() {
  if (!params_.save) return;
  const store::SchoolChange change = params_.save(name_->text(), chosenColour());
  if (!change.ok()) {
    error_->setText(QString::fromStdString(change.error));
    error_->show();
    name_->setFocus(Qt::OtherFocusReason);
    return;
  }
  error_->hide();
  // Runs last because the callback may close the dialog around this form. The dereference relies
  // on a successful change carrying its school.
  if (params_.onSaved) params_.onSaved(*change.school);
}

} // namespace veskar::settings
