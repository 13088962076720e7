/*
 * Feeds small hand-built exams to the designer's content functions and compares the returned
 * configs, whole or field by field. Section edits and answer edits meet in one keying: an answer
 * sits under the section id, a hyphen and a zero-based index within that section, while question
 * grades are nested by section id and then index. Several tests pass one edit's result to the
 * next, to show how edits combine.
 */
#include "designer/designer_edits.h"
#include "support/exam_sections.h"

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::designer;
using model::SectionType;
using veskar::testing::numbered::essay;
using veskar::testing::numbered::section;

namespace {

// `from` counts from zero within the section, like the answer indices, so it can be held against
// the section's count.
model::StimulusImage picture(std::string id, std::int64_t from) {
  model::StimulusImage p;
  p.id = std::move(id);
  p.fromIndex = from;
  return p;
}

} // namespace

TEST(OpeningContent, BlankArabicAndTheActiveSchoolsTrimmedName) {
  const ExamCanvasConfig blank = openingContent(std::nullopt, std::nullopt);
  // A blank exam's id is the clock's milliseconds: the rest must be the Arabic blank.
  ExamCanvasConfig expected = ExamCanvasConfig::blank("ar");
  EXPECT_FALSE(blank.examId.empty());
  expected.examId = blank.examId;
  EXPECT_EQ(blank, expected);

  ExamCanvasConfig stored = ExamCanvasConfig::blank("en");
  stored.paperSettings = stored.paperSettings.copyWith(std::nullopt, std::string("مدرسة قديمة"));
  EXPECT_EQ(openingContent(stored, std::string("  مدرسة النور \t")).paperSettings.schoolName, "مدرسة النور");
  // C2 A0 is the UTF-8 no-break space. A name made only of blanks counts as no name, so the stored
  // one stays.
  EXPECT_EQ(openingContent(stored, std::string(" \xC2\xA0 ")).paperSettings.schoolName, "مدرسة قديمة");
  EXPECT_EQ(openingContent(stored, std::nullopt).paperSettings.schoolName, "مدرسة قديمة");
}

TEST(AddSection, AppendsTenQuestionsWithTheTypesDefaults) {
  ExamCanvasConfig c;
  c.sections = {section("e", SectionType::essay, 1, 2)};
  // The last argument is a time in milliseconds, and its decimal digits become the new section's
  // id.
  const ExamCanvasConfig added = addSection(c, SectionType::mcq, 1700000000123);
  ASSERT_EQ(added.sections.size(), 2u);
  const model::ExamSection& s = added.sections.back();
  EXPECT_EQ(s.id, "1700000000123");
  EXPECT_EQ(s.type, SectionType::mcq);
  EXPECT_EQ(s.title, "اختياري");
  EXPECT_EQ(s.count, 10);
  EXPECT_EQ(s.options, 4);
  EXPECT_EQ(s.columns, 4);
  EXPECT_EQ(s.essayMaxMark, 5);
  EXPECT_EQ(s.essayIntegerCount, 0);
  EXPECT_EQ(s.essayDecimalCount, 0);
  EXPECT_DOUBLE_EQ(s.gradeWeight, 1.0);
  EXPECT_FALSE(s.essayConfig.has_value());

  // Same millisecond twice: the second takes the next free one.
  const ExamCanvasConfig twice = addSection(added, SectionType::essay, 1700000000123);
  EXPECT_EQ(twice.sections.back().id, "1700000000124");
  EXPECT_EQ(twice.sections.back().title, "مقالي");
}

TEST(UpdateSection, UnknownIdsInsertByTypeOrder) {
  ExamCanvasConfig c;
  c.sections = {section("m", SectionType::mcq, 1, 5), section("x", SectionType::matching, 6, 5),
                section("e", SectionType::essay, 11, 2)};
  // Reduces the content to its section order, so the expectations below compare positions only.
  const auto ids = [](const ExamCanvasConfig& content) {
    std::vector<std::string> out;
    for (const auto& s : content.sections)
      out.push_back(s.id);
    return out;
  };
  // The new section goes behind the last one whose type does not come later in the order mcq,
  // trueFalse, matching, essay: tf lands between m and x.
  EXPECT_EQ(ids(updateSection(c, "tf", section("tf", SectionType::trueFalse, 1, 3))),
            (std::vector<std::string>{"m", "tf", "x", "e"}));
  EXPECT_EQ(ids(updateSection(c, "e2", section("e2", SectionType::essay, 1, 3))),
            (std::vector<std::string>{"m", "x", "e", "e2"}));
  // Among equal types the newcomer goes last: m0 follows m although both start at question 1.
  EXPECT_EQ(ids(updateSection(c, "m0", section("m0", SectionType::mcq, 1, 3))),
            (std::vector<std::string>{"m", "m0", "x", "e"}));
  // A known id is replaced in place.
  const ExamCanvasConfig replaced = updateSection(c, "x", section("x", SectionType::matching, 6, 9));
  EXPECT_EQ(ids(replaced), (std::vector<std::string>{"m", "x", "e"}));
  // The order would also hold if the edit were ignored; the count shows that the new section was
  // stored.
  EXPECT_EQ(replaced.sections[1].count, 9);
}

TEST(PruneToSections, LoweringACountDropsWhatBelongedToTheLostQuestions) {
  ExamCanvasConfig c;
  model::ExamSection e = essay("s1", 1, 20);
  // The pictures lie around the new count of 15: valid indices then run from 0 to 14, so p14 stays
  // and p15 and p19 go.
  e.stimuli = {picture("p14", 14), picture("p15", 15), picture("p19", 19)};
  c.sections = {e, section("s2", SectionType::mcq, 21, 3)};
  for (int i = 0; i < 20; ++i) {
    c.answerKey["s1-" + std::to_string(i)] = 1;
    c.questionGrades["s1"][i] = 1.0;
  }
  // Index 2 is the last of s2's three questions, so this entry must survive while s2-3 below is
  // out of range.
  c.answerKey["s2-2"] = 0;
  // No section is called "gone", so its grades must be dropped. The 20 points of s1 stay as they
  // are, even when its count falls.
  c.sectionGrades = {{"s1", 20.0}, {"gone", 3.0}};
  c.questionGrades["gone"][0] = 2.0;
  // Unreadable or out-of-range entries go at the next section edit too.
  c.answerKey["x"] = 1;
  c.answerKey["s1-abc"] = 1;
  c.answerKey["s2-3"] = 1;
  c.answerKey["s2-"] = 1;
  c.answerKey["nope-0"] = 1;

  e.count = 15;
  // The edit names s1 only, yet stale entries of s2 and of unknown sections are expected to go as
  // well.
  const ExamCanvasConfig out = updateSection(c, "s1", e);
  ASSERT_EQ(out.sections[0].stimuli.size(), 1u);
  EXPECT_EQ(out.sections[0].stimuli[0].id, "p14");
  EXPECT_EQ(out.answerKey.size(), 16u); // s1-0..14 and s2-2
  EXPECT_TRUE(out.answerKey.contains("s1-14"));
  EXPECT_FALSE(out.answerKey.contains("s1-15"));
  EXPECT_TRUE(out.answerKey.contains("s2-2"));
  EXPECT_EQ(out.questionGrades.at("s1").size(), 15u);
  EXPECT_FALSE(out.questionGrades.contains("gone"));
  EXPECT_EQ(out.sectionGrades, (model::SectionGrades{{"s1", 20.0}}));
}

TEST(AnswerEdits, SetClearAndFillOneSectionOnly) {
  ExamCanvasConfig c;
  c.sections = {section("a", SectionType::mcq, 1, 3), section("b", SectionType::mcq, 4, 2)};
  ExamCanvasConfig set = updateAnswer(c, "a", 1, 2);
  EXPECT_EQ(set.answerKey, (model::ContentAnswerKey{{"a-1", 2}}));
  // An answer of -1 means none: the entry is erased, not stored as -1, which leaves the map empty.
  EXPECT_EQ(updateAnswer(set, "a", 1, -1).answerKey, model::ContentAnswerKey{});
  // Setting and then clearing an answer leads back to the signature of the untouched content.
  EXPECT_EQ(updateAnswer(set, "a", 1, -1).dirtySignature(), c.dirtySignature());

  // Three answers for a and two for b make five entries. Choice 0 is a real answer and is stored,
  // unlike -1.
  ExamCanvasConfig filled = fillAllAnswers(fillAllAnswers(c, "a", 3), "b", 0);
  EXPECT_EQ(filled.answerKey.size(), 5u);
  EXPECT_EQ(filled.answerKey.at("a-2"), 3);
  const ExamCanvasConfig cleared = fillAllAnswers(filled, "a", -1);
  EXPECT_EQ(cleared.answerKey, (model::ContentAnswerKey{{"b-0", 0}, {"b-1", 0}}));
  // Filling a section that does not exist changes nothing and adds no keys.
  EXPECT_EQ(fillAllAnswers(filled, "unknown", 1), filled);
}

#include "designer/preview_content.h"

TEST(PreviewConfig, ASampleStudentStandsInForAMissingOne) {
  // Absent or blank, the name and the number are the sample student's.
  const std::optional<std::string> missing[] = {std::nullopt, std::string("  ")};
  for (const std::optional<std::string>& none : missing) {
    ExamCanvasConfig c;
    c.studentName = none;
    c.studentId = none;
    const ExamCanvasConfig shown = previewConfig(c);
    EXPECT_EQ(shown.studentName, "الطالب النموذجي");
    EXPECT_EQ(shown.studentId, "123456");
    EXPECT_EQ(shown.seatNumber, 1);
  }
  ExamCanvasConfig c;
  c.studentName = "سارة علي";
  c.studentId = "778";
  c.seatNumber = 9;
  // With name, number and seat given, the content comes back equal, with no sample value mixed in.
  EXPECT_EQ(previewConfig(c), c);
}
