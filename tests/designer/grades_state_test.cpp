#include "grades/grades_state.h"
#include "grades/mark_text.h"

#include "support/exam_sections.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskar::grades;
using namespace veskar;
using veskar::model::SectionType;
namespace numbered = veskar::testing::numbered;

TEST(MarkText, ReadsCommasAndArabicPointsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<double> mark;
  };
  const Case cases[] = {
      {"2,5", 2.5}, {"2٫5", 2.5}, {" 7 ", 7.0}, {"12.", 12.0}, {".5", 0.5},   {"0", 0.0},
      {"", {}},     {"  ", {}},   {".", {}},    {"1.2.3", {}}, {"1,2.3", {}}, {"1/2", {}},
      {"abc", {}},  {"1e3", {}},  {"nan", {}},  {"٣", {}},     {"2٫", 2.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readMark(c.text), c.mark) << c.text;
  }
}

TEST(MarkText, WritesMarksAsTheFieldsShowThem) {
  EXPECT_EQ(twoDecimals(10.0 / 3.0), "3.33");
  EXPECT_EQ(twoDecimals(2.5), "2.50");
  EXPECT_EQ(wholeNumber(12.5), "13");
  EXPECT_EQ(wholeNumber(12.4), "12");
  EXPECT_EQ(shortMark(5), "5");
  EXPECT_EQ(shortMark(3.5), "3.50");
  EXPECT_EQ(panelDigits("3/10", "ar"), "٣/١٠");
  EXPECT_EQ(panelDigits("3/10", "math"), "٣/١٠");
  EXPECT_EQ(panelDigits("3/10", "en"), "3/10");
}

TEST(GradeDistribution, TotalSpreadsOverSectionsAndTheirQuestions) {
  GradesState state;
  state.examTotal = 10;
  const std::vector<model::ExamSection> sections = {
      numbered::section("a", SectionType::mcq, 1, 3),
      numbered::section("b", SectionType::trueFalse, 4, 5),
      numbered::section("c", SectionType::matching, 9, 2),
  };
  // Controllers made before the distribution follow it.
  auto sectionText = state.sectionController("a");
  auto questionText = state.questionController("a", 1);
  EXPECT_EQ(sectionText->text(), "0.00");

  GradeDistributionService::distributeTotalGradeToSections(sections, state);
  for (const char* id : {"a", "b", "c"})
    EXPECT_DOUBLE_EQ(state.sectionGrades.at(id), 10.0 / 3.0) << id;
  ASSERT_EQ(state.questionGrades.at("a").size(), 3u);
  EXPECT_DOUBLE_EQ(state.questionGrades.at("a").at(2), 10.0 / 9.0);
  EXPECT_EQ(sectionText->text(), "3.33");
  EXPECT_EQ(questionText->text(), "1.11");
  // A controller made afterwards starts from the mark.
  EXPECT_EQ(state.questionController("b", 0)->text(), "0.67");
  EXPECT_DOUBLE_EQ(state.totalGrade(), 10.0);
}

TEST(GradeDistribution, EssayReserveAndWeightsDecideTheShares) {
  GradesState state;
  state.examTotal = 20;
  auto heavy = numbered::section("a", SectionType::mcq, 1, 4);
  heavy.gradeWeight = 2;
  auto light = numbered::section("b", SectionType::mcq, 5, 4);
  light.gradeWeight = 0; // weighs 1
  const std::vector<model::ExamSection> sections = {heavy, light, numbered::essay("e", 9, 1, 5)};
  GradeDistributionService::distributeTotalGradeToSections(sections, state);
  EXPECT_DOUBLE_EQ(state.sectionGrades.at("a"), 10.0);
  EXPECT_DOUBLE_EQ(state.sectionGrades.at("b"), 5.0);
  EXPECT_FALSE(state.sectionGrades.contains("e"));

  // A reserve above the total leaves nothing to spread.
  state.examTotal = 4;
  GradeDistributionService::distributeTotalGradeToSections(sections, state);
  EXPECT_DOUBLE_EQ(state.sectionGrades.at("a"), 0.0);
  EXPECT_DOUBLE_EQ(state.questionGrades.at("b").at(3), 0.0);
}

TEST(GradeDistribution, ASectionMarkLeavesItsQuestionsUntilDistributed) {
  GradesState state;
  const auto section = numbered::section("a", SectionType::mcq, 1, 4);
  state.questionGrades["a"] = {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}};
  GradeDistributionService::handleSectionGradeChange("a", state, 8);
  EXPECT_DOUBLE_EQ(state.sectionGrades.at("a"), 8);
  EXPECT_DOUBLE_EQ(state.questionGrades.at("a").at(0), 1.0);
  GradeDistributionService::distributeSectionGradeToQuestions(section, state);
  EXPECT_DOUBLE_EQ(state.questionGrades.at("a").at(0), 2.0);

  // A section without questions keeps what it has.
  auto empty = numbered::section("z", SectionType::mcq, 1, 0);
  state.questionGrades["z"] = {{0, 3.0}};
  GradeDistributionService::distributeSectionGradeToQuestions(empty, state);
  EXPECT_DOUBLE_EQ(state.questionGrades.at("z").at(0), 3.0);
}

TEST(GradesState, AQuestionWithoutANumberTakesTheFallbackAndTheSectionSums) {
  GradesState state;
  state.sectionGrades["a"] = 6;
  state.questionGrades["a"] = {{0, 2.0}, {1, 2.0}, {2, 2.0}};
  auto sectionText = state.sectionController("a");
  const double fallback = fallbackMark(state.sectionGrades["a"], 3);
  EXPECT_DOUBLE_EQ(fallback, 2.0);
  EXPECT_DOUBLE_EQ(fallbackMark(0, 3), 1.0);
  EXPECT_DOUBLE_EQ(fallbackMark(6, 0), 1.0);

  state.applyQuestionGrade("a", 0, "3,5", fallback);
  EXPECT_DOUBLE_EQ(state.questionGrades["a"][0], 3.5);
  EXPECT_DOUBLE_EQ(state.sectionGrades["a"], 7.5);
  EXPECT_EQ(sectionText->text(), "7.50");

  state.applyQuestionGrade("a", 0, "", fallback);
  EXPECT_DOUBLE_EQ(state.questionGrades["a"][0], 2.0);
  EXPECT_DOUBLE_EQ(state.sectionGrades["a"], 6.0);

  // A section with no mark yet: the fallback is 1 and the map is made.
  state.applyQuestionGrade("new", 2, "1/2", fallbackMark(0, 3));
  EXPECT_DOUBLE_EQ(state.questionGrades["new"][2], 1.0);
  EXPECT_DOUBLE_EQ(state.sectionGrades["new"], 1.0);
}

TEST(TextController, AnEqualTextIsNotSetAgain) {
  TextController controller("3.00");
  int told = 0;
  const int id = controller.addListener([&] { ++told; });
  setControllerText(&controller, "3.00");
  EXPECT_EQ(told, 0);
  setControllerText(&controller, "4.00");
  EXPECT_EQ(told, 1);
  controller.removeListener(id);
  setControllerText(&controller, "5.00");
  EXPECT_EQ(told, 1);
  setControllerText(nullptr, "1");
}
