// The program's dialogs as a teacher meets them: keys typed right after one opens go to
// its field (the one its builder focused, else its first), and each is as tall as what
// it shows.
#include "kit_fixture.h"

#include "committees/ui/committee_dialogs.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/input_dialog.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "model/school/org_structure.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/correction_entry.h"
#include "review/ui/student_picker_sheet.h"
#include "settings/ui/passphrase_dialog.h"
#include "settings/ui/reset_data_section.h"
#include "settings/ui/school_profile_dialog.h"
#include "shell/ui/backup_reminder_observer.h"
#include "students/ui/node_dialog.h"
#include "students/ui/student_form_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace veskar {
namespace {

using shell::testing::KitTest;

class DialogFocusTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  // The open dialog or sheet, newest last.
  kit::AppDialogRoute* openRoute() const {
    const auto routes = window_->findChildren<kit::AppDialogRoute*>(Qt::FindDirectChildrenOnly);
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
      if ((*it)->isVisible() && !(*it)->testAttribute(Qt::WA_TransparentForMouseEvents)) return *it;
    return nullptr;
  }
  static QString textOf(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    return {};
  }
};

struct FocusCase {
  const char* name;
  std::function<void(QWidget* window)> open;
  const char* field; // the field that takes the keys ("": the dialog's first line field)
};

model::OrgStructure focusCaseStructure() {
  return model::OrgStructure::defaults();
}

committees::GroupStat focusCaseGroup(const char* id, const char* label, int total) {
  committees::GroupStat g;
  g.node.id = id;
  g.label = label;
  g.total = total;
  return g;
}

const std::vector<FocusCase>& focusCases() {
  static const std::vector<FocusCase> cases = {
      {"name", [](QWidget* w) { kit::InputDialog::show(w, QStringLiteral("اسم المجلد"), {}); },
       "inputDialogField"},
      {"backup passphrase",
       [](QWidget* w) {
         settings::PassphraseDialog::show(w, QStringLiteral("احفظها في مكان آمن."),
                                          QStringLiteral("نسخ احتياطي"), true, QStringLiteral("إنشاء"), {});
       },
       "passphraseField"},
      {"restore passphrase",
       [](QWidget* w) {
         settings::PassphraseDialog::show(w, {}, QStringLiteral("استعادة نسخة احتياطية"), false,
                                          QStringLiteral("استعادة"), {});
       },
       "passphraseField"},
      {"wipe confirmation",
       [](QWidget* w) {
         auto* section = new settings::ResetDataSection({}, w);
         section->show();
         section->findChild<QAbstractButton*>("resetButton")->click();
       },
       "resetConfirmField"},
      {"create committees",
       [](QWidget* w) { committees::dialogs::createCommittees(w, focusCaseStructure(), {}); },
       "committeeCountField"},
      {"committee form", [](QWidget* w) { committees::dialogs::committeeForm(w, model::Committee{}, {}); },
       "committeeNameField"},
      {"seat numbers",
       [](QWidget* w) {
         committees::dialogs::assignSeats(
             w, {focusCaseGroup("g1", "الأول", 30), focusCaseGroup("g2", "الثاني", 25)}, focusCaseStructure(),
             {});
       },
       ""},
      {"student form",
       [](QWidget* w) {
         students::StudentFormDialog::show(
             w, [](const std::string&, const std::optional<std::string>&, bool) {},
             [](const std::string&) { return std::optional<std::string>(); }, focusCaseStructure());
       },
       "studentNameField"},
      {"node name",
       [](QWidget* w) {
         students::NodeDialog::Params params;
         params.title = QStringLiteral("إضافة فصل");
         params.tierLabel = QStringLiteral("فصل");
         students::NodeDialog::show(w, params);
       },
       "nodeNameField"},
      {"paper note", [](QWidget* w) { review::editPaperNote(w, std::nullopt, {}); }, "paperNoteField"},
      {"student picker",
       [](QWidget* w) {
         model::Student ali;
         ali.id = "S1";
         ali.name = "علي";
         model::ScannedPaper paper;
         review::SchoolRoster noSchool{[] { return std::optional<std::string>(); }, {}};
         review::showStudentPickerSheet(w, {ali}, paper, {paper}, {}, noSchool);
       },
       "pickerSearch"},
      {"school profile",
       [](QWidget* w) {
         settings::SchoolProfileForm::Params params;
         params.schoolName = QStringLiteral("مدرسة النور");
         params.save = [](const store::StoredSchoolProfile&) {};
         settings::openSchoolProfileDialog(w, params);
       },
       "schoolProfileMinistryNumber"},
      {"exam information",
       [](QWidget* w) {
         model::Exam exam;
         exam.id = "e1";
         library::openExamInfoEditor(
             w, exam, "school", [](const std::string&) { return std::optional<QString>(); }, std::nullopt, {},
             {}, true);
       },
       "infoNameField"},
  };
  return cases;
}

TEST_F(DialogFocusTest, KeysTypedAsADialogOpensGoToItsField) {
  const QSize sizes[] = {{1200, 800}, {1024, 700}, {700, 600}};
  for (const QSize size : sizes) {
    resizeWindow(size.width(), size.height());
    for (const FocusCase& c : focusCases()) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.width()));
      c.open(window_.get());
      kit::AppDialogRoute* route = openRoute();
      ASSERT_NE(route, nullptr);
      // Typed at once, before any queued work of the dialog runs.
      QTest::keyClicks(nullptr, QStringLiteral("12"));
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      EXPECT_TRUE(route->panel()->isAncestorOf(focused)) << focused->metaObject()->className();
      if (*c.field != '\0') {
        EXPECT_EQ(focused->objectName().toStdString(), c.field);
      }
      EXPECT_TRUE(textOf(focused).endsWith(QStringLiteral("12")))
          << focused->metaObject()->className() << " " << focused->objectName().toStdString() << ": "
          << textOf(focused).toStdString();
      route->dismiss();
      flush();
      for (auto* section : window_->findChildren<settings::ResetDataSection*>())
        delete section;
    }
  }
}

// The dialog is as tall as its content at the width it has: no spare band above or under
// its texts (as if a scroll bar took part of the width), and no scroll bar.
TEST_F(DialogFocusTest, ADialogIsAsTallAsWhatItShows) {
  const QSize sizes[] = {{1200, 800}, {1024, 700}, {700, 600}, {420, 700}};
  std::unique_ptr<shell::BackupReminderObserver> reminder;
  const std::pair<const char*, std::function<void(QWidget*)>> dialogs[] = {
      {"backup reminder",
       [&reminder](QWidget* w) {
         shell::BackupReminderObserver::Actions actions{[] { return true; }, [] {}, {}};
         reminder = std::make_unique<shell::BackupReminderObserver>([w] { return w; }, actions);
         reminder->didPush(QStringLiteral("/home"));
         for (int i = 0; i < 3; ++i)
           QApplication::processEvents();
       }},
      {"confirm",
       [](QWidget* w) {
         kit::ConfirmDialog::show(w, QStringLiteral("حذف الورقة"),
                                  QStringLiteral("سيتم حذف هذه الورقة من التصحيح ولن تُحسب في النتائج. هل "
                                                 "تريد المتابعة؟"),
                                  {});
       }},
      {"paper note", [](QWidget* w) { review::editPaperNote(w, std::string("راجع السؤال الثالث"), {}); }},
      {"interrupted scan",
       [](QWidget* w) {
         model::SavedScanSession saved;
         review::CorrectionEntry::showResumeDialog(w, saved, {});
       }},
  };
  for (const QSize size : sizes) {
    resizeWindow(size.width(), size.height());
    for (const auto& [name, open] : dialogs) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.width()));
      open(window_.get());
      kit::AppDialogRoute* route = openRoute();
      ASSERT_NE(route, nullptr);
      if (auto* slide = route->slideAnimation()) slide->setCurrentTime(slide->duration());
      for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
      auto* scroll = route->panel()->findChild<QScrollArea*>("appDialogScroll");
      ASSERT_NE(scroll, nullptr);
      QWidget* content = scroll->widget();
      // What the content lays out at the width it has (a least height measured at another
      // width is no measure of it).
      const int needed = content->hasHeightForWidth()
                             ? content->heightForWidth(content->width())
                             : std::max(content->sizeHint().height(), content->minimumSizeHint().height());
      EXPECT_NEAR(scroll->viewport()->height(), needed, 1);
      EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
      route->dismiss();
      flush();
    }
  }
}

} // namespace
} // namespace veskar
