#include "designer/objective_rules.h"
#include "designer/preflight.h"
#include "grades/grading_scale_rules.h"
#include "support/blank_table.h"
#include "support/exam_sections.h"

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::designer;
using model::SectionType;
using veskar::testing::numbered::essay;
using veskar::testing::numbered::section;

namespace {

ExamObjective objective(std::int64_t a, std::int64_t b, std::string id = "o") {
  ExamObjective o;
  o.id = std::move(id);
  o.name = "هدف";
  o.startQuestion = a;
  o.endQuestion = b;
  return o;
}

std::string errorOf(const std::variant<ExamObjective, std::string>& r) {
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

} // namespace

TEST(ObjectiveRules, HighestQuestionSkipsEssaysAndEmptySections) {
  model::ExamCanvasConfig c;
  EXPECT_EQ(maxQuestionNumber(c), 0);
  EXPECT_EQ(objectiveGuide(0), "اكتب اسم الهدف ونطاق الأسئلة التي تقيسه.");
  c.sections = {section("m", SectionType::mcq, 1, 30), section("t", SectionType::trueFalse, 31, 10),
                essay("e", 41, 5), section("x", SectionType::matching, 99, 0)};
  EXPECT_EQ(maxQuestionNumber(c), 40);
  EXPECT_EQ(objectiveGuide(40), "اكتب اسم الهدف ونطاق الأسئلة التي تقيسه (١ إلى 40).");
}

TEST(ObjectiveRules, SaveChecksInOrder) {
  const std::string range = "حدِّد نطاق أسئلة صحيحاً (أرقام موجبة).";
  struct Case {
    ObjectiveFields fields;
    std::int64_t maxQ;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"   ", "٣", "0", ""}, 40, "اكتب اسم الهدف التعليمي."},
      {{"الهندسة", "٣", "5", ""}, 40, range},
      {{"الهندسة", "0", "5", ""}, 40, range},
      {{"الهندسة", "", "5", ""}, 40, range},
      {{"الهندسة", "2", "x", ""}, 40, range},
      {{"الهندسة", "9", "3", ""}, 40, "رقم بداية النطاق يجب ألا يتجاوز نهايته."},
      {{"الهندسة", "1", "41", ""}, 40, "أقصى رقم سؤال في الورقة هو 40."},
      {{"الهندسة", "1", "40", ""}, 40, ""},
      {{"الهندسة", " 1 ", "400", ""}, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fields.start + ".." + k.fields.end);
    EXPECT_EQ(errorOf(objectiveFromFields(k.fields, "obj_1_0", k.maxQ)), k.error);
  }
  const auto ok = objectiveFromFields({" الجبر ", "7", "7", "   "}, "obj_1_0", 40);
  const ExamObjective& o = std::get<ExamObjective>(ok);
  EXPECT_EQ(o.name, "الجبر");
  EXPECT_FALSE(o.description.has_value());
  EXPECT_EQ(objectiveRangeText(o), "الأسئلة 7–7 (1 سؤال)");
}

TEST(ObjectiveRules, OverlapDefaultsIdsAndOrder) {
  EXPECT_EQ(overlappingIndices({objective(1, 5), objective(6, 10)}), std::set<std::size_t>{});
  EXPECT_EQ(overlappingIndices({objective(1, 5), objective(5, 10)}), (std::set<std::size_t>{0, 1}));
  EXPECT_EQ(overlappingIndices({objective(10, 6), objective(1, 6), objective(20, 30)}),
            (std::set<std::size_t>{0, 1}));
  EXPECT_EQ(defaultFirstQuestion({}), 1);
  EXPECT_EQ(defaultFirstQuestion({objective(1, 10), objective(20, 11)}), 21);
  EXPECT_EQ(objectiveId(1700000000123, 0), "obj_1700000000123_0");
  EXPECT_EQ(objectiveRangeText(objective(9, 3)), "الأسئلة 3–9 (7 أسئلة)");
  std::vector<ExamObjective> list = {objective(12, 20, "a"), objective(9, 3, "b"), objective(5, 6, "c")};
  sortByLowerBound(list);
  EXPECT_EQ(list[0].id, "b");
  EXPECT_EQ(list[2].id, "a");
}

// Names, bounds and minimums typed or pasted with a blank that is not ASCII read as
// without it; a name of such blanks only is no name and is refused.
TEST(ObjectiveRules, EveryBlankIsTrimmedFromTheDesignersNamesAndNumbers) {
  namespace blanks = veskar::testing::blanks;
  for (const auto& form : blanks::alone()) {
    SCOPED_TRACE(form.label);
    EXPECT_EQ(errorOf(objectiveFromFields({form.text, "1", "2", ""}, "o", 40)), "اكتب اسم الهدف التعليمي.");
    const auto ok = objectiveFromFields({"الجبر", "1", "2", form.text}, "o", 40);
    ASSERT_TRUE(std::holds_alternative<ExamObjective>(ok));
    EXPECT_FALSE(std::get<ExamObjective>(ok).description.has_value());
    EXPECT_FALSE(grades::letterScaleFrom({{form.text, "50"}}).has_value());
    using Name = std::string model::ExamCanvasConfig::*;
    const std::pair<Name, const char*> names[] = {
        {&model::ExamCanvasConfig::examName, "يرجى إدخال اسم الامتحان"},
        {&model::ExamCanvasConfig::courseName, "يرجى إدخال اسم المادة"},
        {&model::ExamCanvasConfig::className, "يرجى إدخال اسم الصف"}};
    for (const auto& [field, message] : names) {
      model::ExamCanvasConfig content;
      content.examName = "اختبار";
      content.courseName = "الرياضيات";
      content.className = "الأول";
      EXPECT_FALSE(layoutRefusal(content, "الحفظ").has_value());
      content.*field = form.text;
      const auto refusal = layoutRefusal(content, "الحفظ");
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->message, message);
    }
  }
  for (const auto& form : blanks::around("7")) {
    SCOPED_TRACE(form.label);
    const auto ok = objectiveFromFields({form.text, form.text, form.text, form.text}, "o", 40);
    ASSERT_TRUE(std::holds_alternative<ExamObjective>(ok));
    EXPECT_EQ(std::get<ExamObjective>(ok).name, "7");
    EXPECT_EQ(std::get<ExamObjective>(ok).startQuestion, 7);
    EXPECT_EQ(grades::readPercentage(form.text), 7.0);
    const auto scale = grades::letterScaleFrom({{form.text, form.text}});
    ASSERT_TRUE(scale.has_value());
    EXPECT_EQ(scale->thresholds[0].grade, "7");
  }
}
