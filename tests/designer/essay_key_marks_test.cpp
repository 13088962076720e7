#include "grades/essay_key_marks.h"
#include "grades/grading_scale_rules.h"

#include "support/exam_sections.h"

#include <gtest/gtest.h>

using namespace veskar::grades;
using namespace veskar;
namespace numbered = veskar::testing::numbered;

TEST(EssayKeyMarks, TapsKeepOrClearTheFraction) {
  // M 5, key 3.5: whole taps keep the half, the top mark takes no fraction.
  EXPECT_DOUBLE_EQ(tapWholeMark(4, 3.5, 5), 4.5);
  EXPECT_DOUBLE_EQ(tapWholeMark(5, 3.5, 5), 5.0);
  EXPECT_DOUBLE_EQ(tapWholeMark(0, 3.5, 5), 0.5);
  EXPECT_EQ(tapFractionMark(0.5, 3.5, 5), 3.0);
  EXPECT_EQ(tapFractionMark(0.25, 3.5, 5), 3.25);
  EXPECT_TRUE(fractionSelected(0.5, 3.5, 5));
  EXPECT_FALSE(fractionSelected(0.25, 3.5, 5));
  EXPECT_TRUE(fractionSelected(0.33, 2.33, 5));
  // At the maximum the fractions are off.
  EXPECT_FALSE(splitKeyMark(5, 5).fractionsEnabled);
  EXPECT_EQ(tapFractionMark(0.5, 5, 5), std::nullopt);
  EXPECT_FALSE(fractionSelected(0.0, 5, 5));
}

TEST(EssayKeyMarks, FractionsAreTheFirstDLargestFirst) {
  EXPECT_TRUE(offeredFractions(0).empty());
  EXPECT_EQ(offeredFractions(3), (std::vector<double>{0.5, 0.33, 0.25}));
  EXPECT_EQ(offeredFractions(7), (std::vector<double>{0.75, 0.66, 0.5, 0.33, 0.25}));
  EXPECT_EQ(fractionLabel(0.66), "66");
  EXPECT_EQ(fractionLabel(0.33), "33");
}

TEST(EssayKeyMarks, ListsQuestionsWithAMaximumAndLabelsThem) {
  auto section = numbered::essay("e", 11, 3, 5, 2);
  section.title = "";
  section.essayConfig = nlohmann::ordered_json::parse(
      R"({"questions": {"1": {"integerCount": 0}, "2": {"integerCount": 25, "keyGrade": 30.0}}})");
  const auto questions = essayKeyQuestions(section);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].label, "مقالي 11");
  EXPECT_EQ(questions[0].keyMark, 5.0); // no stored key: the maximum
  EXPECT_EQ(questions[1].label, "مقالي 13");
  EXPECT_EQ(questions[1].maxMark, 20.0);
  EXPECT_EQ(questions[1].keyMark, 20.0);
  section.title = "أجب";
  EXPECT_EQ(essayKeyQuestions(section)[0].label, "أجب 11");
}

TEST(EssayKeyMarks, AKeyMarkIsWrittenIntoItsQuestionOnly) {
  auto section = numbered::essay("e", 1, 2);
  section.essayConfig = nlohmann::ordered_json::parse(
      R"({"lineCount": 4, "questions": {"0": {"answerType": "boxes"}, "1": 7}})");
  const auto first = withEssayKeyGrade(section, 0, 3.25);
  EXPECT_EQ((*first.essayConfig)["questions"]["0"]["answerType"], "boxes");
  EXPECT_EQ((*first.essayConfig)["questions"]["0"]["keyGrade"], 3.25);
  EXPECT_EQ((*first.essayConfig)["lineCount"], 4);
  const auto second = withEssayKeyGrade(first, 1, 2.0);
  EXPECT_TRUE((*second.essayConfig)["questions"]["1"].is_object());
  EXPECT_TRUE((*second.essayConfig)["questions"]["1"]["keyGrade"].is_number_float());

  auto bare = numbered::essay("b", 1, 1);
  bare.essayConfig = nlohmann::ordered_json::array();
  EXPECT_EQ((*withEssayKeyGrade(bare, 0, 1.0).essayConfig)["questions"]["0"]["keyGrade"], 1.0);
}

TEST(GradingScaleRules, OpensCustomOnlyOnALetterScaleWithThresholds) {
  EXPECT_FALSE(scaleEditorStart(model::GradingScale()).custom);
  EXPECT_EQ(scaleEditorStart(model::PercentageGradingScale{}).rows, defaultScaleRows());
  EXPECT_FALSE(scaleEditorStart(model::LetterGradingScale{}).custom);
  const auto start = scaleEditorStart(model::LetterGradingScale{{{"أ", 87.5}, {"ب", 60}, {"ج", 0}}});
  EXPECT_TRUE(start.custom);
  EXPECT_EQ(start.rows, (std::vector<ScaleRowText>{{"أ", "87.5"}, {"ب", "60"}, {"ج", "0"}}));
}

TEST(GradingScaleRules, ReadsSignedDecimalPercentagesFrom0To100Only) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {{"87.5", 87.5},  {" 100 ", 100.0}, {"0", 0.0},     {"1e2", 100.0}, {"100.5", {}},
                        {"-1", {}},      {"abc", {}},      {"nan", {}},    {"inf", {}},    {"0x10", {}},
                        {"", {}},        {"٩٠", {}},       {"5 5", {}},    {"+5", 5.0},    {"+50", 50.0},
                        {"+1e2", 100.0}, {"+.5", 0.5},     {"+100.5", {}}, {"+", {}},      {"++5", {}},
                        {"+-5", {}},     {"-+5", {}},      {"+ 5", {}},    {"+inf", {}},   {"-0", 0.0}};
  for (const auto& c : cases)
    EXPECT_EQ(readPercentage(c.text), c.value) << c.text;
}

TEST(GradingScaleRules, RowsBecomeThresholdsFromTheHighestDown) {
  const auto scale = letterScaleFrom({{"مقبول", "50"}, {" ممتاز ", "90"}, {"جيد", "70"}, {"ب", "70"}});
  ASSERT_TRUE(scale.has_value());
  ASSERT_EQ(scale->thresholds.size(), 4u);
  EXPECT_EQ(scale->thresholds[0].grade, "ممتاز");
  EXPECT_EQ(scale->thresholds[1].grade, "جيد");
  EXPECT_EQ(scale->thresholds[2].grade, "ب");
  EXPECT_EQ(scale->thresholds[3].minPercentage, 50);
  EXPECT_FALSE(letterScaleFrom({{"  ", "50"}}).has_value());
  EXPECT_FALSE(letterScaleFrom({{"أ", "100.5"}}).has_value());
}
