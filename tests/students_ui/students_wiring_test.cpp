// The scope picker as the print export and the exam library get it from the shell.
#include "students_ui_fixture.h"

#include "kit/ui/org_scope_picker.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "shell/ui/students_wiring.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar::students {
namespace {

using testing::fixtureId;
using testing::settle;
using WiringTest = testing::StudentsUiTest;

// Builds the print export's picker for a school id that has no structure, so the picker falls back
// to its free text field. The test follows the text both ways: the holder's initial value must
// appear in the field, and typing in the field must reach the holder.
TEST_F(WiringTest, ThePrintExportPickerKeepsTheHostTextInStep) {
  kit::TextHolder holder;
  holder.setText("الأول أ");
  kit::OrgScopePickerArgs args;
  args.schoolId = "no-such-school";
  args.label = &holder;
  // Counts the calls whatever their argument, so a second report after loading would fail the test
  // as surely as a missing one.
  int told = 0;
  args.onHasNodes = [&](bool) { ++told; };
  auto* layout = new QVBoxLayout(window_.get());
  QWidget* picker = shell::studentsScopePicker()(args);
  layout->addWidget(picker);
  picker->show();
  settle(window_.get());
  auto* scope = qobject_cast<kit::OrgScopePicker*>(picker);
  ASSERT_NE(scope, nullptr);
  // Loading ends through the event loop, so the test has to pump events itself; each pass handles
  // them for at most 20 ms before isLoading() is asked again.
  while (scope->isLoading())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  settle(window_.get());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(scope->fallbackField()->text(), "الأول أ");
  // Emptied first so that the one typed letter is the whole text expected in the holder.
  scope->fallbackField()->clear();
  testing::typeText(scope->fallbackField(), "ب");
  EXPECT_EQ(holder.text(), "ب");
}

// Here the host's text is reached through a getter and a setter instead of a shared holder. The
// field is not cleared before typing, so "٢" joins the initial "نص" and the setter must deliver
// the full "نص٢", not just the new character.
TEST_F(WiringTest, TheLibraryPickerWritesThroughItsSetter) {
  QString hostText = "نص";
  library::ScopePickerParams args;
  args.schoolId = "no-such-school";
  args.text = [&] { return hostText; };
  args.setText = [&](const QString& t) { hostText = t; };
  auto* layout = new QVBoxLayout(window_.get());
  QWidget* picker = shell::studentsLibraryScopePicker()(args);
  layout->addWidget(picker);
  picker->show();
  auto* scope = qobject_cast<kit::OrgScopePicker*>(picker);
  while (scope->isLoading())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  settle(window_.get());
  EXPECT_EQ(scope->fallbackField()->text(), "نص");
  testing::typeText(scope->fallbackField(), "٢");
  EXPECT_EQ(hostText, "نص٢");
}

// The exam information sheet with the school-structure picker the shell hands the
// library, over the fixture school.
class InfoSheetScopeTest : public testing::StudentsUiTest {
protected:
  // Opens the sheet on `exam` and returns once its picker has loaded, so tests can read tiers and
  // pick at once. Everything the sheet hands back lands in `results`, which stays empty as long as
  // it has reported nothing.
  void open(const veskar::model::Exam& exam) {
    library::ExamInfoServices services;
    services.scopePicker =
        shell::studentsLibraryScopePicker(kit::orgScopeLoaderOf(*recordStore.service, structures));
    library::openExamInfoEditor(
        window_.get(), exam, testing::kFixtureSchoolId, {}, std::nullopt, services,
        [this](std::optional<veskar::model::Exam> e) { results.push_back(std::move(e)); });
    settle(window_.get());
    picker = window_->findChild<kit::OrgScopePicker*>();
    ASSERT_NE(picker, nullptr) << "the sheet shows the real picker";
    veskar::test::waitUntil([this] { return !picker->isLoading(); });
    settle(window_.get());
  }
  // Opens the tier's drop-down, moves to `name` and presses Enter, as the keyboard does.
  void pick(int tier, const QString& name) {
    QComboBox* combo = picker->tierChoice(tier);
    ASSERT_NE(combo, nullptr);
    // findText gives -1 for a name the tier doesn't offer, which the next check turns into a
    // failure naming it.
    const int row = combo->findText(name);
    ASSERT_GE(row, 0) << name.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    settle(window_.get());
    ASSERT_TRUE(combo->view()->isVisible());
    // Moving the view's current index only highlights the row; the Enter key sent to the view is
    // what commits it to the combo box.
    combo->view()->setCurrentIndex(combo->model()->index(row, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    settle(window_.get());
  }
  // Returns the same way whether the sheet accepted or refused; callers tell the two apart by
  // `results` and the toast.
  void save() {
    auto* button = topRoute()->findChild<QPushButton*>("infoSave");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle(window_.get());
  }
  static veskar::model::Exam exam(std::optional<std::string> scope, std::optional<std::int64_t> tier,
                                  const std::string& className) {
    // The outer optional is engaged even when `scope` or `tier` is nullopt, so an exam without a
    // scope passes an explicit empty value rather than leaving the field unset.
    return veskar::model::Exam{}.copyWith(
        {.id = "e1",
         .name = "الوحدة الأولى",
         .className = className,
         .config = veskar::model::ExamCanvasConfig::blank("ar"),
         .scopeNodeId = std::optional<std::optional<std::string>>(scope),
         .scopeTierIndex = std::optional<std::optional<std::int64_t>>(tier)});
  }

  // Becomes null by itself when the sheet destroys the picker, so it never dangles between sheets.
  QPointer<kit::OrgScopePicker> picker;
  std::vector<std::optional<veskar::model::Exam>> results;
};

TEST_F(InfoSheetScopeTest, AScopeIsRequiredAndThePickedNodeAndItsLabelAreSaved) {
  open(exam(std::nullopt, std::nullopt, ""));
  ASSERT_TRUE(picker->hasNodes());
  save();
  EXPECT_EQ(toast(), library::ExamEditInfoSheet::kScopeMissing);
  EXPECT_TRUE(results.empty()) << "the sheet stays open without a scope";

  // Picks run from the top tier down, because a pick higher up clears the tiers below it.
  pick(0, "المرحلة الابتدائية");
  pick(1, "الصف الأول");
  pick(2, "ب");
  save();
  // Exactly one entry also proves that the refused save above reported nothing later.
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->config->scopeNodeId, std::optional(fixtureId("class1b")));
  EXPECT_EQ(results[0]->config->scopeTierIndex, std::optional<std::int64_t>(2));
  EXPECT_EQ(results[0]->config->className, "الصف الأول - ب") << "a class is named with its grade";
}

// The exam stores only the class id and its tier, yet the grade above must show as chosen too.
// After another grade is picked, the deepest chosen node is at tier 1, so the save must carry that
// grade's id, index 1 and the grade's name alone, with nothing left of the old class.
TEST_F(InfoSheetScopeTest, TheStoredScopeShowsChosenAndAHigherPickReplacesIt) {
  open(exam(fixtureId("class1a"), 2, "الصف الأول - أ"));
  EXPECT_EQ(picker->selectedAt(2), std::optional(fixtureId("class1a")));
  EXPECT_EQ(picker->tierChoice(1)->currentText(), "الصف الأول");

  pick(1, "الصف الثاني");
  EXPECT_EQ(picker->selectedAt(2), std::nullopt) << "the class below is cleared";
  save();
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->config->scopeNodeId, std::optional(fixtureId("grade2")));
  EXPECT_EQ(results[0]->config->scopeTierIndex, std::optional<std::int64_t>(1));
  EXPECT_EQ(results[0]->config->className, "الصف الثاني");
}

TEST_F(InfoSheetScopeTest, AtTheSmallestSupportedWindowEveryRequiredFieldKeepsItsHeight) {
  for (const QSize size : {QSize(1024, 700), QSize(1200, 800)}) {
    window_->resize(size);
    // The new size has to settle before the sheet opens, so that the sheet is laid out for it.
    settle(window_.get());
    open(exam(std::nullopt, std::nullopt, ""));
    ASSERT_TRUE(picker->hasNodes());
    kit::AppDialogRoute* route = topRoute();
    ASSERT_NE(route, nullptr);
    // QRect::bottom() is the last row inside the rectangle: a panel filling 700 rows from 0 ends
    // at 699.
    EXPECT_LE(route->panel()->geometry().bottom(), size.height()) << "the sheet fits the window";
    const auto in = [route](const char* name) { return route->findChild<QWidget*>(name); };
    std::vector<QWidget*> required = {in("infoNameField"), in("infoCourseField"), in("infoSave")};
    for (int tier = 0; tier < 3; ++tier)
      required.push_back(picker->tierChoice(tier));
    auto* scroll = route->findChild<QScrollArea*>("appDialogScroll");
    ASSERT_NE(scroll, nullptr);
    for (QWidget* field : required) {
      ASSERT_NE(field, nullptr);
      const std::string name = field->objectName().toStdString() + " at " + std::to_string(size.width());
      // Two floors: the widget's own minimum hint, which catches a layout squeezing it, and a
      // fixed 24 pixels in case the hint itself is tiny.
      EXPECT_GE(field->height(), field->minimumSizeHint().height()) << name;
      EXPECT_GE(field->height(), 24) << name;
      // Scrolled to where needed, each one can be seen whole (the buttons stand below
      // the part that scrolls).
      if (scroll->isAncestorOf(field)) scroll->ensureWidgetVisible(field, 0, 0);
      settle(window_.get());
      // visibleRegion leaves out what the ancestors clip, so a field cut by the scroll area's edge
      // comes out shorter than its own height.
      const QRect shown = field->visibleRegion().boundingRect();
      EXPECT_EQ(shown.height(), field->height()) << name;
    }
    // A scope is required, so the save below can only go through after these picks.
    pick(0, "المرحلة الابتدائية");
    pick(1, "الصف الأول");
    pick(2, "ب");
    EXPECT_FALSE(scroll->isAncestorOf(in("infoSave"))) << "the save button is in view without scrolling";
    QTest::mouseClick(in("infoSave"), Qt::LeftButton);
    settle(window_.get());
    ASSERT_EQ(results.size(), 1u) << size.width();
    // Emptied so that the next window size can again expect exactly one result.
    results.clear();
  }
}

} // namespace
} // namespace veskar::students
