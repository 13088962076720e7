/*
 * Edits the details and logo of one school and hands the result to a `save` callback. The form
 * keeps the logo as base64 text in memory, and `showLogo` redraws the preview from it after each
 * change; the other values live in their line edits until `current` gathers them. `submit` checks
 * the text fields first, then saves, and calls `onSaved` only if saving did not throw.
 * `openSchoolProfileDialog` puts the form in a dialog and wraps it in a guard that uses
 * `hasChanges` to learn whether there are edits to lose.
 */
#include "settings/ui/school_profile_dialog.h"

#include "core/app_logger.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/file_dialogs.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/unsaved_changes_guard.h"
#include "model/record_fields.h"
#include "settings/school_profile_rules.h"
#include "settings/services/school_logo.h"
#include "settings/ui/settings_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::settings {
namespace {

using kit::AppTheme;
using kit::ColorScheme;

// Side of the square logo preview in logical pixels. The picture is fitted into 12 less, 76, which
// leaves 6 on each side for the border and some air.
constexpr int kPreviewSide = 88;

QString profileQs(const std::string& text) {
  return QString::fromStdString(text);
}

std::string profileText(const QLineEdit* edit) {
  return model::fields::trimmed(edit->text().toStdString());
}

// Accepts bare base64 as well as a data URL: of "data:image/png;base64,AAAA" the part after the
// last comma, "AAAA", is decoded. The comma is not a base64 character, so bare text is not cut.
// Decoding is strict, and a malformed text gives empty bytes, the same result as no logo.
QByteArray decodedLogo(const std::string& base64) {
  if (base64.empty()) return {};
  const auto comma = base64.rfind(',');
  const std::string payload = comma == std::string::npos ? base64 : base64.substr(comma + 1);
  auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(payload),
                                                QByteArray::AbortOnBase64DecodingErrors);
  return decoded ? *decoded : QByteArray();
}

// Starts hidden, so it takes no room in the layout until there is a message to show.
QLabel* profileErrorLabel(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1;")
                           .arg(kit::cssColor(kit::wordsOf(AppTheme::current().color(&ColorScheme::error)))));
  label->hide();
  return label;
}

QLabel* profileCaption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  label->setFont(AppTheme::current().font(kit::TextStyle::labelLarge));
  return label;
}

// Works on its own copy and trims the same texts that `current` delivers trimmed. `hasChanges`
// depends on that: a stored city " Riyadh " would otherwise differ from the form's "Riyadh" before
// anything was typed. A text added to the profile belongs in this list too.
store::StoredSchoolProfile trimmedProfile(store::StoredSchoolProfile profile) {
  for (std::string* text : {&profile.schoolName, &profile.logoBase64, &profile.ministryNumber, &profile.city,
                            &profile.address, &profile.responsibleContact})
    *text = model::fields::trimmed(*text);
  return profile;
}

} // namespace

// `logoBase64_` is initialised from `params_`, not from the moved-from `params`; this works
// because `params_` is declared before it in the class. The logo text is trimmed here so that it
// compares equal to the trimmed initial profile.
SchoolProfileForm::SchoolProfileForm(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)),
      logoBase64_(model::fields::trimmed(params_.initial.logoBase64)) {
  setObjectName("schoolProfileForm");
  // The form keeps a plain pointer and does not own it, so file dialogs given by the caller must
  // outlive the form.
  if (params_.files == nullptr) params_.files = &kit::desktopFileDialogs();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  auto* title = new QLabel(QStringLiteral("ملف المدرسة"), this);
  title->setObjectName("schoolProfileTitle");
  QFont headline = AppTheme::current().font(kit::TextStyle::headlineSmall);
  headline.setWeight(QFont::Bold);
  title->setFont(headline);
  column->addWidget(title);
  // What the documents print of it: the school's name and logo; the rest is kept with it.
  auto* subtitle = new QLabel(kit::userRun(params_.schoolName) +
                                  QStringLiteral(" — بيانات الترويسة التي تُطبع على الكشوف والتقارير: اسم "
                                                 "المدرسة وشعارها. وتُحفظ البيانات الأخرى مع المدرسة."),
                              this);
  subtitle->setObjectName("schoolProfileSubtitle");
  subtitle->setWordWrap(true);
  settingsCardsMute(subtitle);
  column->addWidget(subtitle);
  column->addSpacing(8);

  // `addField` appends to the column straight away, so the order of these calls is the order on
  // screen.
  ministryNumber_ =
      addField(kMinistryNumberField.caption, "schoolProfileMinistryNumber", params_.initial.ministryNumber);
  city_ = addField(kCityField.caption, "schoolProfileCity", params_.initial.city);
  address_ = addField(kAddressField.caption, "schoolProfileAddress", params_.initial.address);
  contact_ = addField(kContactField.caption, "schoolProfileContact", params_.initial.responsibleContact);
  // A ministry number is digits, which Qt would set at the left edge of a right-to-left
  // field: it starts where every other field of the form starts.
  ministryNumber_.edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

  // The logo: its preview beside the buttons that change it.
  column->addSpacing(4);
  preview_ = new QLabel(this);
  preview_->setObjectName("schoolProfileLogoPreview");
  preview_->setFixedSize(kPreviewSide, kPreviewSide);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setWordWrap(true);
  preview_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; color: %2; }")
                              .arg(kit::cssColor(AppTheme::current().color(&ColorScheme::outline)),
                                   kit::cssColor(AppTheme::current().color(&ColorScheme::onSurfaceVariant))));
  column->addWidget(profileCaption(QStringLiteral("شعار المدرسة"), preview_, this));
  pick_ = new QPushButton(this);
  pick_->setObjectName("schoolProfilePickLogo");
  pick_->setProperty("variant", "outlined");
  // No button of this form is auto-default. In a QDialog Enter could otherwise press one of them;
  // here Enter in a text field reaches `submit` through returnPressed.
  pick_->setAutoDefault(false);
  remove_ = new QPushButton(QStringLiteral("إزالة الشعار"), this);
  remove_->setObjectName("schoolProfileRemoveLogo");
  remove_->setProperty("variant", "text");
  remove_->setAutoDefault(false);
  auto* hint = new QLabel(QStringLiteral("صورة PNG أو JPEG، حتى 1 ميغابايت."), this);
  hint->setObjectName("schoolProfileLogoHint");
  settingsCardsMute(hint);
  hint->setWordWrap(true);
  logoError_ = profileErrorLabel("schoolProfileLogoError", this);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(pick_);
  buttons->addWidget(remove_);
  buttons->addStretch(1);
  auto* logoSide = new QVBoxLayout;
  logoSide->setSpacing(4);
  logoSide->addLayout(buttons);
  logoSide->addWidget(hint);
  logoSide->addWidget(logoError_);
  logoSide->addStretch(1);
  auto* logoRow = new QHBoxLayout;
  logoRow->setSpacing(12);
  logoRow->addWidget(preview_, 0, Qt::AlignTop);
  logoRow->addLayout(logoSide, 1);
  column->addLayout(logoRow);

  saveError_ = profileErrorLabel("schoolProfileSaveError", this);
  column->addSpacing(4);
  column->addWidget(saveError_);
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel->setObjectName("schoolProfileCancel");
  cancel->setProperty("variant", "text");
  cancel->setAutoDefault(false);
  auto* save = new QPushButton(QStringLiteral("حفظ"), this);
  save->setObjectName("schoolProfileSave");
  save->setProperty("variant", "raised");
  save->setMinimumHeight(36);
  save->setAutoDefault(false);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(cancel);
  actions->addWidget(save);
  column->addSpacing(8);
  column->addWidget(kit::dialogActions(actions));

  connect(pick_, &QPushButton::clicked, this, &SchoolProfileForm::pickLogo);
  connect(remove_, &QPushButton::clicked, this, &SchoolProfileForm::removeLogo);
  connect(save, &QPushButton::clicked, this, &SchoolProfileForm::submit);
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (params_.onCancel) params_.onCancel();
  });
  // Comes after the preview and both logo buttons exist, since it writes to them. It also gives
  // the pick button its first caption.
  showLogo();
}

// Adds caption, line edit and hidden error label to the form's column and returns the two
// pointers; the form owns the widgets. The error label's object name is the field's name with
// "Error" appended.
SchoolProfileForm::Field SchoolProfileForm::addField(const char* caption, const QString& name,
                                                     const std::string& value) {
  Field field;
  field.edit = new QLineEdit(profileQs(value), this);
  field.edit->setObjectName(name);
  field.edit->setMinimumHeight(34);
  field.error = profileErrorLabel(name + "Error", this);
  // Requires the constructor to have set a QVBoxLayout already; the cast is not checked.
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->addWidget(profileCaption(QString::fromUtf8(caption), field.edit, this));
  column->addWidget(field.edit);
  column->addWidget(field.error);
  column->addSpacing(4);
  // Typing only hides the old message. Its text stays in the label until the next `submit` writes
  // the new result.
  connect(field.edit, &QLineEdit::textEdited, field.error, &QWidget::hide);
  connect(field.edit, &QLineEdit::returnPressed, this, &SchoolProfileForm::submit);
  return field;
}

// Takes the name from the parameters, since the form has no field for it. The logo needs no
// trimming here: it was trimmed at construction, cleared, or freshly encoded.
store::StoredSchoolProfile SchoolProfileForm::current() const {
  store::StoredSchoolProfile profile;
  profile.schoolName = model::fields::trimmed(params_.schoolName.toStdString());
  profile.logoBase64 = logoBase64_;
  profile.ministryNumber = profileText(ministryNumber_.edit);
  profile.city = profileText(city_.edit);
  profile.address = profileText(address_.edit);
  profile.responsibleContact = profileText(contact_.edit);
  return profile;
}

// Compares trimmed values on both sides, so adding a space at the end of the city is no change,
// and typing something and then restoring it is none either.
bool SchoolProfileForm::hasChanges() const {
  store::StoredSchoolProfile before = trimmedProfile(params_.initial);
  store::StoredSchoolProfile now = current();
  // The name is not edited here.
  before.schoolName = now.schoolName;
  return before != now;
}

QByteArray SchoolProfileForm::logoBytes() const {
  return decodedLogo(logoBase64_);
}

void SchoolProfileForm::pickLogo() {
  // The answer may come after the form has been destroyed, so the callback holds a guarded pointer
  // and checks it before touching anything.
  QPointer<SchoolProfileForm> self(this);
  params_.files->pickFile(this, QStringLiteral("اختر صورة شعار المدرسة"), QStringLiteral("صور PNG أو JPEG"),
                          {"png", "jpg", "jpeg"}, [self](std::optional<QString> path) {
                            // No path means no file was chosen: the logo and any message already
                            // shown stay as they are.
                            if (!self || !path) return;
                            const SchoolLogoFile logo = readSchoolLogo(*path);
                            if (!logo.ok()) {
                              self->setLogoError(logo.error);
                              return;
                            }
                            // Stored as bare base64 without a data URL prefix, a form that
                            // `decodedLogo` also reads.
                            self->logoBase64_ = logo.bytes.toBase64().toStdString();
                            self->setLogoError({});
                            self->showLogo();
                          });
}

// Affects only the form's copy; the stored logo goes when the profile is saved. A message left
// from a refused picture is cleared too, as it no longer applies.
void SchoolProfileForm::removeLogo() {
  logoBase64_.clear();
  setLogoError({});
  showLogo();
}

void SchoolProfileForm::submit() {
  Field* firstRefused = nullptr;
  // Listed in the order of the screen, so the first refusal found is also the topmost one.
  const std::pair<Field*, const ProfileTextField*> fields[] = {{&ministryNumber_, &kMinistryNumberField},
                                                               {&city_, &kCityField},
                                                               {&address_, &kAddressField},
                                                               {&contact_, &kContactField}};
  for (const auto& [field, rule] : fields) {
    // Checks the trimmed text, the same value `current` passes on, so outer spaces do not count
    // towards a limit.
    const auto problem = profileTextProblem(*rule, profileText(field->edit));
    field->error->setText(problem ? profileQs(*problem) : QString());
    field->error->setVisible(problem.has_value());
    // The loop goes on after a refusal so that all messages appear at once. If city and contact
    // are both refused, both show their message and the focus goes to city.
    if (problem && firstRefused == nullptr) firstRefused = field;
  }
  if (firstRefused != nullptr) {
    firstRefused->edit->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A failure is logged with its details while the user sees a general message. Returning from the
  // handler keeps `onSaved` from running, so the dialog stays open with the typed values.
  try {
    if (params_.save) params_.save(current());
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("School profile not saved: ") + e.what());
    saveError_->setText(QStringLiteral("تعذّر حفظ ملف المدرسة. أعد المحاولة."));
    saveError_->show();
    return;
  }
  saveError_->hide();
  // Last step, because the callback may close the dialog that holds this form.
  if (params_.onSaved) params_.onSaved();
}

// Bytes that are missing, undecodable or not a picture all end in the placeholder text, and the
// pick button's caption follows the same choice.
void SchoolProfileForm::showLogo() {
  QPixmap picture;
  const QByteArray bytes = logoBytes();
  if (!bytes.isEmpty()) picture.loadFromData(bytes);
  if (picture.isNull()) {
    preview_->setPixmap(QPixmap());
    preview_->setText(QStringLiteral("بلا شعار"));
    pick_->setText(QStringLiteral("اختيار صورة"));
  } else {
    const qreal ratio = devicePixelRatioF();
    // Scales in device pixels, then marks the result with the ratio so it is sharp on dense
    // screens. With ratio 2 the box is 152 by 152: a 400 by 200 picture becomes 152 by 76 pixels
    // and is shown as 76 by 38. Smaller pictures are enlarged to fit as well.
    QPixmap scaled = picture.scaled(QSize(kPreviewSide - 12, kPreviewSide - 12) * ratio, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    // The text is cleared before the pixmap is set, since a QLabel holds one or the other and
    // setText afterwards would drop the picture.
    preview_->setText(QString());
    preview_->setPixmap(scaled);
    pick_->setText(QStringLiteral("تغيير الشعار"));
  }
  // Depends on the stored text, not on the picture: a logo that cannot be displayed can still be
  // removed.
  remove_->setVisible(!logoBase64_.empty());
}

void SchoolProfileForm::setLogoError(const QString& message) {
  logoError_->setText(message);
  logoError_->setVisible(!message.isEmpty());
  if (message.isEmpty()) return;
  // Where the teacher is looking: the scrolled part brings the message into view under
  // the logo's button, once the form has made room for it.
  QTimer::singleShot(0, logoError_, [this] {
    // Climbs to the nearest scroll area whose content holds this form. Outside a scroll area the
    // loop ends and nothing scrolls.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
      auto* scroll = qobject_cast<QScrollArea*>(up);
      if (scroll == nullptr || scroll->widget() == nullptr || !scroll->widget()->isAncestorOf(this)) continue;
      scroll->ensureWidgetVisible(logoError_, 0, 8);
      // The button comes second, so it is the one left in view if the room is too small for both.
      scroll->ensureWidgetVisible(pick_, 0, 8);
      return;
    }
  });
}

kit::AppDialogRoute* openSchoolProfileDialog(QWidget* context, SchoolProfileForm::Params params) {
  return kit::showAppDialog<bool>(context, [params](const kit::DialogCloser<bool>& close) -> QWidget* {
    // The captured parameters are const inside the lambda, so a copy is made whose callbacks can
    // be replaced.
    SchoolProfileForm::Params form = params;
    const auto saved = params.onSaved;
    // The caller's callback runs first, then the dialog closes with true.
    form.onSaved = [saved, close] {
      if (saved) saved();
      close(true);
    };
    // The cancel button dismisses directly, without asking about changes; the question belongs to
    // the guard below.
    form.onCancel = [close] { close.dismiss(); };
    auto* view = new SchoolProfileForm(form);
    // 380 px across where the window leaves room for it; a narrower window narrows it.
    if (close.route) close.route->setStatedWidth(380);
    // The guard is returned in place of the form and so becomes the dialog's content. It gets the
    // check for edits and the action that closes the dialog.
    auto* guard = new kit::UnsavedChangesGuard([view] { return view->hasChanges(); }, view,
                                               [close] { close.dismiss(); });
    guard->setObjectName("schoolProfileDialog");
    return guard;
  });
}

} // namespace veskar::settings
