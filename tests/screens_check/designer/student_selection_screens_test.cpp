// The student selection in its dialog and sheet forms, by structure and by committee,
// in both themes. With VESKAR_SCREENS_DIR set, the images are written there as PNG.
#include "designer_fixture.h"
#include "screen_check.h"
#include "student_selection_fixture.h"
#include "support/mixed_names.h"

#include "designer/ui/enhanced_student_selection_dialog.h"
#include "kit/ui/app_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <tuple>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;

namespace {

// Opens the selection for `school`'s `scope` in the window as it is, and checks it by
// structure, then by the first committee; the pictures are named by `structure` and
// `committee`.
class SelectionShots : public DesignerTest {
protected:
  void checkByStructureAndCommittee(const std::shared_ptr<FakeSchool>& school, const std::string& folder,
                                    const std::string& scope, const QString& structure,
                                    const QString& committee) {
    HeldLoads loads;
    const EnhancedStudentSelectionDialog::Options options{school, loads.executor(), {}};
    auto* route = EnhancedStudentSelectionDialog::show(window_.get(), "school", folder, scope, {}, options);
    ASSERT_NE(route, nullptr);
    loads.runAll();
    auto* dialog = route->findChild<EnhancedStudentSelectionDialog*>();
    veskar::testing::checkScreen(shot(window_.get()), structure);
    QTest::mouseClick(dialog->findChild<QToolButton*>("modeCommittee"), Qt::LeftButton);
    auto* combo = dialog->findChild<QComboBox*>("committee");
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    loads.runAll();
    veskar::testing::checkScreen(shot(window_.get()), committee);
    route->dismiss();
    settle(window_.get());
    flush();
  }
};

class StudentSelectionScreens : public SelectionShots, public ::testing::WithParamInterface<bool> {};

TEST_P(StudentSelectionScreens, DialogAndSheetByStructureAndCommittee) {
  const bool dark = GetParam();
  useTheme(dark);
  auto school = sampleSchool();
  school->halls = {{"k1", "لجنة ١", "القاعة الكبرى", 20, 0, {}, {}, {}}};
  school->seatList = {{"a4", "p4", "k1", 3}, {"a1", "p1", "k1", 7}, {"a5", "p5", "k1", 4}};
  for (const auto& size : veskar::testing::screenSizes({{420, 840, "compact"}})) {
    resizeWindow(size.width, size.height);
    const QString form = QString(size.width < 800 ? "sheet-" : "dialog-") + size.name;
    const QString theme = dark ? "dark" : "light";
    checkByStructureAndCommittee(school, "/home/teacher/exports/math", "g1",
                                 QString("student-selection-%1-academic-%2.png").arg(form, theme),
                                 QString("student-selection-%1-committee-%2.png").arg(form, theme));
  }
}

// Chosen in the dialog form, then the window narrowed and widened again: the sheet and
// the dialog show the same choices.
TEST_P(StudentSelectionScreens, ResizedAcrossTheWidthItKeepsTheChoices) {
  const bool dark = GetParam();
  useTheme(dark);
  const QString theme = dark ? "dark" : "light";
  HeldLoads loads;
  resizeWindow(veskar::testing::kOpeningWindow.width, veskar::testing::kOpeningWindow.height);
  const EnhancedStudentSelectionDialog::Options options{sampleSchool(), loads.executor(), {}};
  auto* route = EnhancedStudentSelectionDialog::show(window_.get(), "school", "/home/teacher/exports/math",
                                                     std::string("g1"), {}, options);
  ASSERT_NE(route, nullptr);
  loads.runAll();
  auto* dialog = route->findChild<EnhancedStudentSelectionDialog*>();
  QTest::mouseClick(dialog->findChild<QPushButton*>("selectAll"), Qt::LeftButton);
  dialog->findChild<QLineEdit*>("studentSearch")->setText("أ");
  dialog->findChild<QLineEdit*>("exportFolder")->setText("/media/usb/الاختبارات");
  for (const auto& [width, height, name] :
       {std::tuple{420, 840, "sheet-compact"},
        std::tuple{veskar::testing::kOpeningWindow.width, veskar::testing::kOpeningWindow.height,
                   "dialog-1200"}}) {
    resizeWindow(width, height);
    settle(window_.get());
    flush();
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("student-selection-resized-%1-%2.png").arg(name, theme));
  }
  for (auto* open : window_->findChildren<kit::AppDialogRoute*>())
    open->dismiss();
  settle(window_.get());
  flush();
}

// Students, a class and a committee named in Latin letters beside Arabic ones, in the
// opening window's dialog and the smallest window's sheet, light: each name in its own
// order, by structure and by committee.
class StudentSelectionLatinScreens : public SelectionShots,
                                     public ::testing::WithParamInterface<veskar::testing::ScreenSize> {};

TEST_P(StudentSelectionLatinScreens, DialogAndSheetByStructureAndCommittee) {
  const auto& size = GetParam();
  useTheme(false);
  auto school = sampleSchool();
  school->node("c4", "g2", 2, "B-12.", 1);
  school->pupil("p7", "c4", "Mr. Smith Jr.", "1007", false, 6);
  school->pupil("p8", "c4", "Smith, J.", std::nullopt, false, 7);
  school->pupil("p9", "c4", "(Ali) Hassan.", "1009", false, 8);
  school->pupil("p10", "c4", "أحمد محمد", "1010", false, 9);
  school->halls = {{"k1", "Grade 3.", "B-12.", 20, 0, {}, {}, {}}};
  school->seatList = {{"a7", "p7", "k1", 1}, {"a8", "p8", "k1", 2}, {"a9", "p9", "k1", 3}};
  resizeWindow(size.width, size.height);
  checkByStructureAndCommittee(school, "/home/teacher/exports/Math 1.", "c4",
                               QString("student-selection-latin-academic-%1-light.png").arg(size.name),
                               QString("student-selection-latin-committee-%1-light.png").arg(size.name));
}

// Students, a class and a committee whose names mix Arabic with Latin words, digits, signs
// and brackets, a student number with a Latin code, in the opening window's dialog and the
// smallest window's sheet, light: each name as it reads alone, by structure and by
// committee.
TEST_P(StudentSelectionLatinScreens, MixedNamesByStructureAndCommittee) {
  using namespace veskar::testing;
  const auto& size = GetParam();
  useTheme(false);
  auto school = sampleSchool();
  school->node("c4", "g2", 2, kBracketClass, 1);
  school->pupil("p7", "c4", kMixedStudent, "AB-12/3", false, 6);
  school->pupil("p8", "c4", kLatinLedStudent, std::nullopt, false, 7);
  school->pupil("p9", "c4", kBracketLedStudent, "1009", false, 8);
  school->pupil("p10", "c4", "أحمد محمد", "1010", false, 9);
  school->halls = {{"k1", kCodeCommittee, kCodeRoom, 20, 0, {}, {}, {}}};
  school->seatList = {{"a7", "p7", "k1", 1}, {"a8", "p8", "k1", 2}, {"a9", "p9", "k1", 3}};
  resizeWindow(size.width, size.height);
  checkByStructureAndCommittee(school, std::string("/home/teacher/exports/") + kLatinLedExam, "c4",
                               QString("student-selection-mixed-academic-%1-light.png").arg(size.name),
                               QString("student-selection-mixed-committee-%1-light.png").arg(size.name));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StudentSelectionLatinScreens,
                         ::testing::Values(veskar::testing::kOpeningWindow, veskar::testing::kTinyWindow),
                         [](const auto& info) { return std::string("W") + info.param.name; });

INSTANTIATE_TEST_SUITE_P(Themes, StudentSelectionScreens, ::testing::Values(false, true));

} // namespace
