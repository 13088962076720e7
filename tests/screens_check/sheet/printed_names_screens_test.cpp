// The names eye over the printed sheet: every user's text the sheet painter draws, on Arabic
// and English sheets, with Latin-led, Arabic-led and mixed names in each field, reads as it
// reads alone in a line of its own direction.
#include "printed_names_rule.h"
#include "support/exam_sections.h"
#include "support/mixed_names.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace veskar;

namespace {

// The names schools type, one of each shape: Latin-led with an Arabic word and a bracket
// pair, Arabic-led with a Latin code and a bracket holding digits, Latin with signs at its
// ends, a Latin bracket first.
const std::array<std::string, 7> kPrintedNames = {"Room (A) - قاعة",
                                                  veskar::testing::kLatinLedExam,
                                                  "قاعة A-5 (الطابق 2)",
                                                  veskar::testing::kMixedStudent,
                                                  "Mr. Smith Jr.",
                                                  veskar::testing::kBracketLedStudent,
                                                  veskar::testing::kCodeClass};

// A sheet of one bubble section and one essay question whose every user's text is one of
// the names: field f takes name (shift + f), so that each field meets every name.
model::ExamCanvasConfig sheetWithNames(const std::string& language, std::size_t shift) {
  const auto name = [shift](std::size_t field) {
    return kPrintedNames[(shift + field) % kPrintedNames.size()];
  };
  model::ExamCanvasConfig content;
  content.examId = "names";
  content.paperSettings.language = language;
  content.examName = name(0);
  content.paperSettings.schoolName = name(1);
  content.studentName = name(2);
  content.studentId = "912345";
  content.className = name(3);
  content.courseName = name(4);
  content.committeeNumber = name(5);
  content.seatNumber = 12;
  model::ExamSection bubbles = veskar::testing::numbered::section("s1", model::SectionType::mcq, 1, 4);
  bubbles.title = name(6);
  model::ExamSection essay = veskar::testing::numbered::essay("e1", 5, 1);
  essay.title = name(0);
  essay.essayConfig = nlohmann::ordered_json{{"questions", {{"0", {{"questionText", name(1)}}}}}};
  content.sections = {bubbles, essay};
  return content;
}

TEST(PrintedNames, EveryUsersTextReadsAsAloneOnArabicAndEnglishSheets) {
  for (const std::string language : {"ar", "en"})
    for (std::size_t shift = 0; shift < kPrintedNames.size(); ++shift) {
      SCOPED_TRACE(language + " sheet, names from " + std::to_string(shift));
      const QStringList faults = veskar::testing::printedNamesFaults(sheetWithNames(language, shift));
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

} // namespace
