/*
 * Lists the registered schools, one row each, with a tap to switch and buttons for profile and
 * renaming, and ends with a row for adding one. The rows are thrown away and rebuilt from
 * `DatabaseManager` at construction and after each change it reports. The dialog methods store
 * through callbacks and do not touch the rows themselves. Rows hold a school's id, and the dialogs
 * look the school up again by that id when they open.
 */
#include "settings/ui/schools_section.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "settings/ui/school_form.h"
#include "settings/ui/school_profile_dialog.h"
#include "settings/ui/settings_cards.h"
#include "settings/ui/settings_icons.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_profile_service.h"
#include "store/registry/school_setup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::settings {
namespace {

// Puts a school form into a dialog body and ties its end to the dialog: saving runs the caller's
// `onSaved` and then closes with true, cancelling dismisses. It works on a copy, so the given
// parameters stay unchanged.
QWidget* schoolsSectionDialog(const SchoolForm::Params& params, const kit::DialogCloser<bool>& close) {
  auto* body = new QWidget;
  body->setObjectName(params.prefix + "Dialog");
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  SchoolForm::Params form = params;
  const auto saved = form.onSaved;
  form.onSaved = [saved, close](const store::DatabaseModel& school) {
    if (saved) saved(school);
    close(true);
  };
  form.onCancel = [close] { close.dismiss(); };
  auto* view = new SchoolForm(form, body);
  view->setMinimumWidth(320);
  column->addWidget(view);
  return body;
}

} // namespace

SchoolsSection::SchoolsSection(Context context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName("schoolsSection");
  // Missing callbacks fall back to the shared instances, looked up when called and not here. The
  // return types are written out because a lambda would otherwise return a copy instead of a
  // reference. `files` has no fallback here and is checked before use.
  if (!context_.dirs)
    context_.dirs = []() -> const store::AppDirectories& { return store::AppDirectories::instance(); };
  if (!context_.records)
    context_.records = []() -> store::RecordStore& { return store::RecordStore::instance(); };
  auto* body = new QWidget;
  rows_ = new QVBoxLayout(body);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(4);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SettingsGroup(QStringLiteral("المدارس"), body));
  // Needs `rows_`, so it comes after the layout is built.
  rebuildRows();
  // The listener list is shared by the whole program, so the callback holds a guarded pointer
  // instead of `this`. It is checked twice: when the change is reported, and again when the
  // delayed rebuild runs.
  QPointer<SchoolsSection> self(this);
  listener_ = store::DatabaseManager::addChangeListener([self] {
    // After the click that changed the registry.
    if (self)
      QTimer::singleShot(0, self.data(), [self] {
        if (self) self->rebuildRows();
      });
  });
}

// The listener is not tied to the widget's lifetime by Qt, so it has to be removed by hand with
// the handle kept from registration.
SchoolsSection::~SchoolsSection() {
  store::DatabaseManager::removeChangeListener(listener_);
}

void SchoolsSection::rebuildRows() {
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Hidden at once so that old rows do not show beside the new ones until the event loop
      // deletes them. Deletion is deferred because a row may still be inside its own signal
      // handler.
      w->hide();
      w->deleteLater();
    }
    // takeAt hands over the layout item, and deleting the item does not delete its widget.
    delete item;
  }
  const auto schools = store::DatabaseManager::getAllDatabases();
  const auto active = store::DatabaseManager::getActiveDatabase();
  for (std::size_t i = 0; i < schools.size(); ++i) {
    const auto& school = schools[i];
    // With no active school the comparison is false for each row, so all of them offer switching.
    const bool isActive = active && active->id == school.id;
    // The buttons capture this copy of the id and not the index or the entry: `schools` ends with
    // this method, and positions can shift when the list changes.
    const QString id = QString::fromStdString(school.id);
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(0);
    auto* profile = new QPushButton(QStringLiteral("ملف المدرسة"), actions);
    // Object names are numbered by position, starting at 0, so the same school may get another
    // number after a rebuild.
    profile->setObjectName(QStringLiteral("schoolProfile_%1").arg(i));
    profile->setProperty("variant", "text");
    profile->setAutoDefault(false);
    connect(profile, &QPushButton::clicked, this, [this, id] { openProfileDialog(id); });
    auto* rename = new QPushButton(QStringLiteral("إعادة التسمية"), actions);
    rename->setObjectName(QStringLiteral("schoolRename_%1").arg(i));
    rename->setProperty("variant", "text");
    rename->setAutoDefault(false);
    connect(rename, &QPushButton::clicked, this, [this, id] { openRenameDialog(id); });
    actionRow->addWidget(profile);
    actionRow->addWidget(rename);
    SettingsRow::Params row;
    // The colour is kept as a 64-bit number and cut to its low 32 bits here. An opaque colour such
    // as 0xFF1565C0 is 4279592384, more than a signed 32-bit integer can hold.
    row.icon = schoolColourDot(static_cast<QRgb>(school.colorValue), 40, 24);
    row.iconColor = QColor::fromRgba(static_cast<QRgb>(school.colorValue));
    row.title = QString::fromStdString(school.name);
    row.subtitle =
        isActive ? QStringLiteral("المدرسة الحالية") : QStringLiteral("اضغط للتبديل إلى هذه المدرسة");
    row.trailing = actions;
    // The current school gets no tap action. The others capture id and name by value, because the
    // handler runs long after the loop's data is gone.
    if (!isActive) {
      row.onTap = [schoolId = school.id, name = row.title] {
        store::DatabaseManager::setActiveDatabase(schoolId);
        kit::AppToast::showSuccess(QStringLiteral("تم التبديل إلى ") + kit::userRun(name));
      };
    }
    auto* view = new SettingsRow(row);
    view->setObjectName(QStringLiteral("schoolRow_%1").arg(i));
    view->setProperty("activeSchool", isActive);
    rows_->addWidget(view);
  }
  SettingsRow::Params add;
  // The dot takes the theme's primary colour by role, since this row stands for no school that
  // could lend its own.
  add.icon = themedIcon([](const QColor& color) { return schoolColourDot(color.rgba(), 40, 24); },
                        &kit::ColorScheme::primary);
  add.iconColorRole = &kit::ColorScheme::primary;
  add.title = QStringLiteral("إضافة مدرسة");
  add.subtitle = QStringLiteral("مدرسة أخرى ببياناتها ومجلدها الخاص");
  add.onTap = [this] { openAddDialog(); };
  auto* addRow = new SettingsRow(add);
  addRow->setObjectName("schoolAdd");
  rows_->addWidget(addRow);
}

void SchoolsSection::openAddDialog() {
  SchoolForm::Params form;
  form.prefix = "newSchool";
  form.title = QStringLiteral("إضافة مدرسة");
  form.saveLabel = QStringLiteral("إضافة");
  // Copies the callback and not the directories, so they are looked up at the moment of saving.
  // The copy also keeps the dialog independent of this section's `context_`.
  form.save = [dirs = context_.dirs](const QString& name, std::int64_t color) {
    return store::registerNewSchool(name.toStdString(), color, dirs());
  };
  form.onSaved = [](const store::DatabaseModel& school) {
    kit::AppToast::showSuccess(QStringLiteral("تمت إضافة ") +
                               kit::userRun(QString::fromStdString(school.name)));
  };
  // Nothing is rebuilt here: the new row appears through the change listener.
  kit::showAppDialog<bool>(
      this, [form](const kit::DialogCloser<bool>& close) { return schoolsSectionDialog(form, close); });
}

void SchoolsSection::openRenameDialog(const QString& id) {
  const auto schools = store::DatabaseManager::getAllDatabases();
  const auto it = std::find_if(schools.begin(), schools.end(),
                               [&](const store::DatabaseModel& s) { return s.id == id.toStdString(); });
  // The school may have left the registry since its row was built; then no dialog opens.
  if (it == schools.end()) return;
  SchoolForm::Params form;
  form.prefix = "renameSchool";
  form.title = QStringLiteral("إعادة تسمية المدرسة");
  form.subtitle = QStringLiteral("يتغير اسم مجلد المدرسة معه.");
  form.initialName = QString::fromStdString(it->name);
  // Without the colour box the form still passes a colour, the first of the palette, which the
  // save callback below ignores. The school's own colour is therefore not overwritten by it.
  form.withColour = false;
  form.save = [dirs = context_.dirs, schoolId = it->id](const QString& name, std::int64_t) {
    return store::renameSchool(schoolId, name.toStdString(), dirs());
  };
  form.onSaved = [](const store::DatabaseModel&) {
    kit::AppToast::showSuccess(QStringLiteral("تم تغيير اسم المدرسة"));
  };
  kit::showAppDialog<bool>(
      this, [form](const kit::DialogCloser<bool>& close) { return schoolsSectionDialog(form, close); });
}

void SchoolsSection::openProfileDialog(const QString& id) {
  const auto schools = store::DatabaseManager::getAllDatabases();
  const auto it = std::find_if(schools.begin(), schools.end(),
                               [&](const store::DatabaseModel& s) { return s.id == id.toStdString(); });
  if (it == schools.end()) return;
  SchoolProfileForm::Params form;
  form.schoolName = QString::fromStdString(it->name);
  // Reading may throw; then an error is shown and no form opens, so an unreadable profile is not
  // presented as an empty one. A school with no stored profile yet does open with empty fields.
  try {
    form.initial =
        store::SchoolProfileService::read(context_.records(), it->id).value_or(store::StoredSchoolProfile{});
  } catch (const std::exception&) {
    kit::AppToast::showError(QStringLiteral("تعذّر فتح ملف المدرسة."));
    return;
  }
  // Takes the address of what the callback refers to, so that object must live as long as the
  // dialog.
  if (context_.files) form.files = &context_.files();
  // The record store is fetched again when saving, not kept from the read above. An exception from
  // here is caught by the form's `submit`, which shows its message and stays open.
  form.save = [records = context_.records, schoolId = it->id](const store::StoredSchoolProfile& profile) {
    store::SchoolProfileService::save(records(), schoolId, profile);
  };
  form.onSaved = [] { kit::AppToast::showSuccess(QStringLiteral("تم حفظ ملف المدرسة")); };
  openSchoolProfileDialog(this, form);
}

} // namespace veskar::settings
