// The grades panel as the key tab shows it: wide with an inline sheet open, and
// compact with its bottom sheet, both with a warning, in both themes. With
// VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "designer_fixture.h"
#include "screen_check.h"

#include "grades/ui/grades_panel.h"

#include "support/exam_sections.h"

#include <QVBoxLayout>

using namespace veskar::grades;
using namespace veskar;
using namespace veskar::designer::testing;
using veskar::model::SectionType;
namespace numbered = veskar::testing::numbered;

namespace {

class GradesPanelScreens : public DesignerTest, public ::testing::WithParamInterface<bool> {};

model::ExamCanvasConfig screenConfig() {
  auto config = model::ExamCanvasConfig::blank("ar");
  auto a = numbered::section("a", SectionType::mcq, 1, 6, 4);
  a.title = "الاختيار من متعدد";
  auto b = numbered::section("b", SectionType::trueFalse, 7, 5, 2);
  b.title = "صح أو خطأ";
  auto e = numbered::essay("e", 12, 1, 0, 0);
  e.title = "أجب عما يلي";
  e.essayConfig = nlohmann::ordered_json::parse(
      R"({"questions": {"0": {"integerCount": 4, "decimalCount": 2, "keyGrade": 2.5}}})");
  config.sections = {a, b, e};
  config.totalGrade = 20;
  config.sectionGrades = {{"a", 9}, {"b", 5}};
  // Six questions at 1.5 make 9, the grade set for section a above. With 5 for b and the essay's
  // keyGrade of 2.5 that comes to 16.5, against a totalGrade of 20.
  config.questionGrades = {{"a", {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}, {4, 1.5}, {5, 1.5}}}};
  // Each key joins a section id and a question index counted from 0. Section a has answers for 0,
  // 1 and 3 of its six questions, so the sheet opened on it has answered and unanswered rows; all
  // five of b are answered.
  config.answerKey = {{"a-0", 0}, {"a-1", 2}, {"a-3", 1}, {"b-0", 0},
                      {"b-1", 1}, {"b-2", 0}, {"b-3", 0}, {"b-4", 1}};
  return config;
}

TEST_P(GradesPanelScreens, KeyTabWideAndCompact) {
  const bool dark = GetParam();
  useTheme(dark);
  for (const auto& size : veskar::testing::screenSizes({{420, 800, "compact"}})) {
    resizeWindow(size.width, size.height);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new GradesPanel(screenConfig(), {}, window_.get(), clock_.factory());
    layout->addWidget(panel);
    // Lets the layout give the panel its real width before the answer sheet opens in it.
    QApplication::processEvents();
    panel->openAnswerSheet("a");
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("grades-panel-%1-%2.png").arg(size.name, dark ? "dark" : "light"));
    // The panel goes before its layout, and both before the next pass, which puts a new layout on
    // the same window.
    delete panel;
    delete layout;
    settle(window_.get());
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, GradesPanelScreens, ::testing::Values(false, true));

} // namespace
