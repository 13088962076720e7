// The student selection in its dialog and sheet forms, by structure and by committee,
// in both themes. With VESKAR_SCREENS_DIR set, the images are written there as PNG.
#include "designer_fixture.h"
#include "screen_check.h"
#include "student_selection_fixture.h"

#include "designer/ui/enhanced_student_selection_dialog.h"
#include "kit/ui/app_dialog.h"

#include <QComboBox>
#include <QToolButton>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;

namespace {

class StudentSelectionScreens : public DesignerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StudentSelectionScreens, DialogAndSheetByStructureAndCommittee) {
  const bool dark = GetParam();
  useTheme(dark);
  auto school = sampleSchool();
  school->halls = {{"k1", "لجنة ١", "القاعة الكبرى", 20, 0, {}, {}, {}}};
  school->seatList = {{"a4", "p4", "k1", 3}, {"a1", "p1", "k1", 7}, {"a5", "p5", "k1", 4}};
  for (const auto& size : veskar::testing::screenSizes({{420, 840, "compact"}})) {
    HeldLoads loads;
    resizeWindow(size.width, size.height);
    const EnhancedStudentSelectionDialog::Options options{school, loads.executor(), {}};
    auto* route = EnhancedStudentSelectionDialog::show(window_.get(), "school", "/home/teacher/exports/math",
                                                       std::string("g1"), {}, options);
    ASSERT_NE(route, nullptr);
    loads.runAll();
    auto* dialog = route->findChild<EnhancedStudentSelectionDialog*>();
    const QString form = QString(size.width < 800 ? "sheet-" : "dialog-") + size.name;
    const QString theme = dark ? "dark" : "light";
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("student-selection-%1-academic-%2.png").arg(form, theme));
    QTest::mouseClick(dialog->findChild<QToolButton*>("modeCommittee"), Qt::LeftButton);
    auto* combo = dialog->findChild<QComboBox*>("committee");
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    loads.runAll();
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("student-selection-%1-committee-%2.png").arg(form, theme));
    route->dismiss();
    settle(window_.get());
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, StudentSelectionScreens, ::testing::Values(false, true));

} // namespace
