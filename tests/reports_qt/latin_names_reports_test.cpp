// The reports of a school that types some names in Latin letters ending in a sign: every
// name, class, committee and title line reads in its own order where it stands on the
// page, and a word longer than its cell is cut with "…" at its own end inside the cell.

#include "reports/exam_analysis.h"
#include "reports/results_export_service.h"
#include "reports/services/grades_sheet_pdf_service.h"
#include "reports/services/student_cards_pdf_service.h"
#include "support/mixed_names.h"
#include "support/placed_words.h"
#include "support/results_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace veskar::reports {
namespace {

using correction::ResultsFilter;
using testing::PlacedWords;

// The fixture's students renamed, its grade "Year 1." with the classes "B-12." and
// "Grade 3.", the course
// "Math 1.", and the unmatched paper scanned as a file whose name is one long word.
testing::results::Fixture latinFixture() {
  auto f = testing::results::fixture();
  f.config.courseName = "Math 1.";
  f.config.className = "Smith, J.";
  const std::map<std::string, std::string> names = {{"ali", "Mr. Smith Jr."},
                                                    {"sara", "Smith, J."},
                                                    {"omar", "(Ali) Hassan."},
                                                    {"mona", testing::arabicName.toStdString()}};
  for (auto& paper : f.papers)
    if (paper.matchedStudent && names.count(paper.matchedStudent->id))
      paper.matchedStudent->name = names.at(paper.matchedStudent->id);
  for (auto& [id, context] : f.contexts) {
    if (names.count(id)) context.student.name = names.at(id);
    for (auto& node : context.path)
      node.name = node.id == "cA" ? "B-12." : node.id == "cB" ? "Grade 3." : "Year 1.";
  }
  f.papers[3].fileName = "IMG_20240305_142233_scan_0001.jpg";
  return f;
}

// Each name read whole on its line, and no Latin word drawn with its end's sign first.
void expectNamesWhole(const PlacedWords& words) {
  for (const auto& [name, last] : {std::pair{"Mr. Smith Jr.", "Jr."}, std::pair{"Smith, J.", "J."},
                                   std::pair{"(Ali) Hassan.", "Hassan."}}) {
    const QString line = words.lineWith(0, QString::fromUtf8(last));
    EXPECT_TRUE(line.contains(QString::fromUtf8(name))) << name << " | " << line.toStdString();
  }
  EXPECT_TRUE(words.signsAtTheStart(0).isEmpty()) << words.signsAtTheStart(0).join(' ').toStdString();
}

TEST(LatinNamesReports, GradesSheetReadsNamesClassesAndCommitteesInOrderAndCutsALongWord) {
  const auto f = latinFixture();
  const auto papers = inRosterOrder(f.papers, f.contexts);
  const QByteArray pdf = GradesSheetPdfService::buildPdf(loadReportTheme(), {{"ali", "B-12."}}, f.config,
                                                         f.contexts, ResultsFilter::all, {}, papers);
  const PlacedWords words(pdf);
  expectNamesWhole(words);
  // The class and the committee "B-12." alike: a word that holds a Latin letter keeps its
  // digits as typed.
  for (const char* word : {"B-12.", "Grade"})
    EXPECT_FALSE(words.find(0, QString::fromUtf8(word)).isEmpty()) << word;
  EXPECT_TRUE(words.find(0, QStringLiteral("B-١٢.")).isEmpty());
  EXPECT_TRUE(words.text(0).contains(testing::arabicName)) << words.text(0).toStdString();

  // The name column: "الرقم" 0.7 at the right edge, then the name 3.4, out of 11.8 (number,
  // class, committee, total and notes besides).
  const double right = kPageWidth - 32, width = kPageWidth - 64;
  const double nameRight = right - width * 0.7 / 11.8 - 5, nameLeft = right - width * 4.1 / 11.8 + 5;
  ASSERT_GT(textWidth(loadReportTheme().font(9.5), "IMG_20240305_142233_scan_0001.jpg"), nameRight - nameLeft)
      << "the file name is wider than its cell";
  QString cut;
  for (const auto& w : words.words(0))
    if (w.text.startsWith(QStringLiteral("IMG_"))) {
      cut = w.text;
      EXPECT_GE(w.box.left(), nameLeft - 1);
      EXPECT_LE(w.box.right(), nameRight + 1);
    }
  EXPECT_TRUE(cut.startsWith(QStringLiteral("IMG_2024")) && cut.endsWith(QChar(0x2026))) << cut.toStdString();

  // The title line: the exam, then the course, then the exam's class, from the right.
  const QString title = words.lineWith(0, QStringLiteral("Math"));
  EXPECT_TRUE(title.contains(QStringLiteral("Smith, J. • Math 1."))) << title.toStdString();
}

TEST(LatinNamesReports, StudentCardsReadNamesClassesAndTitleInOrder) {
  const auto f = latinFixture();
  const QByteArray pdf = StudentCardsPdfService::buildPdf(
      loadReportTheme(), f.config, f.contexts, ResultsFilter::all, {}, inRosterOrder(f.papers, f.contexts));
  const PlacedWords words(pdf);
  expectNamesWhole(words);
  // Each card's class line: its grade.
  EXPECT_TRUE(words.lineWith(0, QStringLiteral("Year")).contains(QStringLiteral("Year 1.")));
  // The course first, at the right; the exam's class after it.
  const QString title = words.lineWith(0, QStringLiteral("Math"));
  EXPECT_TRUE(title.contains(QStringLiteral("Smith, J. • Math 1."))) << title.toStdString();
  EXPECT_TRUE(words.text(0).contains(testing::arabicName)) << words.text(0).toStdString();
}

TEST(LatinNamesReports, CommitteeReportCellsAndAnalysisTitlesReadInOrder) {
  const auto f = latinFixture();
  const ReportTheme theme = loadReportTheme();
  const PlacedWords committees(ExamAnalysisService::buildCommitteeErrorPdf(
      theme, {{"ali", "Smith, J."}, {"sara", "B-12."}, {"omar", "(Ali) Hassan."}}, f.config, {}, f.papers));
  EXPECT_TRUE(committees.lineWith(0, QStringLiteral("J.")).contains(QStringLiteral("Smith, J.")));
  EXPECT_TRUE(committees.lineWith(0, QStringLiteral("Hassan.")).contains(QStringLiteral("(Ali) Hassan.")));
  EXPECT_FALSE(committees.find(0, QStringLiteral("B-12.")).isEmpty());
  EXPECT_TRUE(committees.signsAtTheStart(0).isEmpty())
      << committees.signsAtTheStart(0).join(' ').toStdString();
  const PlacedWords items(ExamAnalysisService::buildItemAnalysisPdf(theme, f.config, {}, f.papers));
  for (const PlacedWords* words : {&committees, &items}) {
    const QString title = words->lineWith(0, QStringLiteral("Math"));
    EXPECT_TRUE(title.contains(QStringLiteral("Smith, J. • Math 1."))) << title.toStdString();
  }
}

// A committee whose name holds a Latin code among Arabic words, "لجنة 5C/3", and one of
// Arabic words and digits alone: the grades sheet's committee column and the committee
// report print the code with its own digits, read whole as the name reads alone, and turn
// the other name's digits Arabic-Indic.
TEST(MixedNamesReports, CommitteeCodesKeepTheirDigitsInTheGradesSheetAndTheCommitteeReport) {
  const auto f = testing::results::fixture();
  const std::map<std::string, std::string> committees = {{"ali", testing::kCodeCommittee},
                                                         {"sara", "لجنة 12"}};
  const auto papers = inRosterOrder(f.papers, f.contexts);
  const PlacedWords sheet(GradesSheetPdfService::buildPdf(loadReportTheme(), committees, f.config, f.contexts,
                                                          ResultsFilter::all, {}, papers));
  const PlacedWords report(
      ExamAnalysisService::buildCommitteeErrorPdf(loadReportTheme(), committees, f.config, {}, f.papers));
  for (const PlacedWords* words : {&sheet, &report}) {
    EXPECT_FALSE(words->find(0, QStringLiteral("5C/3")).isEmpty()) << words->text(0).toStdString();
    EXPECT_FALSE(words->find(0, QStringLiteral("١٢")).isEmpty()) << words->text(0).toStdString();
    for (const auto& w : words->words(0))
      EXPECT_FALSE(w.text.contains(QStringLiteral("C/")) && w.text != QStringLiteral("5C/3"))
          << w.text.toStdString();
  }
}

} // namespace
} // namespace veskar::reports
