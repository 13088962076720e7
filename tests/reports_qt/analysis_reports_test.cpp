#include "reports/exam_analysis.h"
#include "reports/results_export_service.h"
#include "reports/services/student_cards_pdf_service.h"
#include "support/blank_table.h"
#include "support/results_fixture.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace veskar::reports {
namespace {

using correction::ResultsFilter;
using model::QuestionScoreStatus;
using testing::results::fixture;

std::vector<QString> pagesOf(const QByteArray& pdf) {
  QBuffer buffer;
  buffer.setData(pdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  std::vector<QString> pages;
  for (int p = 0; p < document.pageCount(); ++p)
    pages.push_back(
        document.getAllText(p).text().normalized(QString::NormalizationForm_KC).remove(' ').remove('\n'));
  return pages;
}

// Extraction gives marks and brackets in an order of its own: both sides drop them.
QString plain(QString text) {
  text.remove(' ');
  text.remove(QRegularExpression(QStringLiteral("[\\x{064B}-\\x{0652}()]")));
  return text;
}

bool has(const QString& page, const QString& text) {
  const bool found = plain(page).contains(plain(text));
  if (!found && qEnvironmentVariableIsSet("VESKAR_DUMP_TEXT")) qWarning("%s", qPrintable(page));
  return found;
}

// GCC 12 with the address sanitizer at -O1 takes the optional answer's string for uninitialised
// once it is copied into the list; the same code gives no warning without the sanitizer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// A score with one question per entry of `answers`: "" blank, "=" correct, else that wrong answer.
model::ScoringResult scoreOf(double total, const std::vector<std::string>& answers) {
  model::ScoringResult s = testing::results::score(total, 10, total >= 5, 0, 0);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    model::QuestionScore q;
    q.questionNumber = static_cast<std::int64_t>(i + 1);
    if (answers[i] == "=") {
      q.status = QuestionScoreStatus::correct;
      q.detectedAnswer = "أ";
    } else if (!answers[i].empty()) {
      q.status = QuestionScoreStatus::wrong;
      q.detectedAnswer = answers[i];
    }
    s.questionScores.push_back(q);
  }
  return s;
}
#pragma GCC diagnostic pop

TEST(ItemAnalysis, FewerThanFourScoresHaveNoGroups) {
  const auto items = analyzeItems({scoreOf(9, {"=", "ب"}), scoreOf(5, {"ب", "ب"}), scoreOf(1, {"", "="})});
  ASSERT_EQ(items.size(), 2u);
  for (const auto& a : items) {
    EXPECT_EQ(a.discrimination, 0);
    EXPECT_EQ(a.upperGroupSize, 0);
    EXPECT_NE(a.health(), QuestionHealth::red);
  }
  EXPECT_EQ(items[0].answeredCount, 3);
  EXPECT_EQ(items[0].correctCount, 1);
  // Question 2: "ب" twice beats one correct answer.
  EXPECT_EQ(items[1].health(), QuestionHealth::orange);
}

TEST(ItemAnalysis, FourScoresMakeGroupsOfTwo) {
  // Totals 9, 7, 3, 1: upper {9, 7}, lower {3, 1}.
  const auto items = analyzeItems({scoreOf(3, {"", "=", "="}), scoreOf(9, {"=", "", "ج"}),
                                   scoreOf(1, {"ب", "=", "="}), scoreOf(7, {"=", "د", "="})});
  ASSERT_EQ(items.size(), 3u);
  struct Expected {
    double ease, discrimination;
    QuestionHealth health;
  };
  const Expected expected[] = {
      {0.5, 1.0, QuestionHealth::green}, {0.5, -1.0, QuestionHealth::red}, {0.75, -0.5, QuestionHealth::red}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i].upperGroupSize, 2);
    EXPECT_DOUBLE_EQ(items[i].difficulty, expected[i].ease) << i;
    EXPECT_DOUBLE_EQ(items[i].discrimination, expected[i].discrimination) << i;
    EXPECT_EQ(items[i].health(), expected[i].health) << i;
    EXPECT_LE(items[i].answeredCount - items[i].correctCount, items[i].answeredCount);
  }
}

TEST(CommitteeReport, RowsSortedWithTheUnassignedAmongThem) {
  const auto f = fixture();
  // Scored, not the key: Ali x2 and Omar in لجنة ١; Sara in " لجنة ٢ "; Huda and the unmatched without.
  const auto rows =
      buildCommitteeErrorRows({{"ali", "لجنة ١"}, {"omar", "لجنة ١"}, {"sara", " لجنة ٢ "}}, f.papers);
  const std::vector<CommitteeErrorRow> expected = {
      {kNoCommittee, 2, 1, 2, 1, 3}, // Huda (dup 1, blank 2) and the unmatched (blank 1)
      {"لجنة ١", 3, 1, 0, 2, 0},
      {"لجنة ٢", 1, 0, 0, 0, 0},
  };
  EXPECT_EQ(rows, expected);
  // Equal sums: by name in code-unit order.
  auto two = f.papers;
  two[1].scoring->duplicateCount = 3; // Sara: 1 paper with duplicates, like لجنة ١
  two[5].scoring->blankCount = 0;
  two[5].scoring->duplicateCount = 0;
  two[8].scoring->blankCount = 0;
  const auto tied = buildCommitteeErrorRows({{"ali", "ب"}, {"sara", "أ"}}, two);
  ASSERT_GE(tied.size(), 2u);
  EXPECT_EQ(tied[0].committee, "أ");
  EXPECT_EQ(tied[1].committee, "ب");
  // A failed lookup: every paper under "(غير محدد)".
  const auto none = buildCommitteeErrorRows({}, f.papers);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].papers, 6);
  // A name of blanks only is no committee; one blank more or less is the same committee.
  for (const auto& form : veskar::testing::blanks::alone()) {
    const auto blankName = buildCommitteeErrorRows({{"ali", form.text}}, f.papers);
    ASSERT_EQ(blankName.size(), 1u) << form.label;
    EXPECT_EQ(blankName[0].committee, kNoCommittee) << form.label;
  }
  for (const auto& form : veskar::testing::blanks::around("لجنة ٢")) {
    const auto same = buildCommitteeErrorRows({{"ali", "لجنة ٢"}, {"omar", form.text}}, f.papers);
    ASSERT_EQ(same.size(), 2u) << form.label; // and the papers of no committee
    const auto row =
        std::find_if(same.begin(), same.end(), [](const auto& r) { return r.committee == "لجنة ٢"; });
    ASSERT_NE(row, same.end()) << form.label;
    EXPECT_EQ(row->papers, 3) << form.label;
  }
}

TEST(StudentCards, CardsAndTheirBadges) {
  const auto f = fixture();
  const auto cards =
      buildCards(f.config, f.contexts, ResultsFilter::all, inRosterOrder(f.papers, f.contexts));
  ASSERT_EQ(cards.size(), 8u);
  for (std::size_t i = 0; i < cards.size(); ++i)
    EXPECT_EQ(cards[i].serial, static_cast<int>(i) + 1);
  const auto& cheater = cards[0]; // Omar, class A first
  EXPECT_EQ(cheater.name, "عمر سعيد");
  EXPECT_EQ(cheater.score, 0.0);
  EXPECT_EQ(cheater.percentage, 0.0);
  EXPECT_TRUE(cheater.isVoided);
  EXPECT_EQ(cheater.className, "الأول");
  EXPECT_EQ(cardStatusOf(cheater).label, "غاش");
  EXPECT_EQ(cardStatusOf(cards[1]).label, "غائب");
  EXPECT_EQ(cardStatusOf(cards[1]).colour, QuestionHealth::red);
  // Both were scored "جيد" or "ضعيف" before being voided; a printed 0 earns neither.
  EXPECT_EQ(cheater.grade, "");
  EXPECT_EQ(cards[1].grade, "");
  EXPECT_EQ(cards[2].grade, "جيد"); // Ali, 18 of 20
  StudentCard card;
  EXPECT_EQ(cardStatusOf(card).label, "غير مُصحّحة");
  card.statusText = "متلفة";
  EXPECT_EQ(cardStatusOf(card).colour, QuestionHealth::red);
  card.statusText = "تحتاج مراجعة";
  card.score = 15;
  card.passed = true;
  EXPECT_EQ(cardStatusOf(card).label, "تحتاج مراجعة");
  EXPECT_EQ(cardStatusOf(card).colour, QuestionHealth::orange);
  card.statusText.clear();
  EXPECT_EQ(cardStatusOf(card).label, "ناجح");
  EXPECT_EQ(cardStatusOf(card).colour, QuestionHealth::green);
  // The filter restarts the numbering.
  const auto failed = buildCards(f.config, f.contexts, ResultsFilter::failed, f.papers);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].serial, 1);
}

TEST(AnalysisReports, DocumentsOfSessionsWithAndWithoutScores) {
  const auto f = fixture();
  const ReportTheme theme = loadReportTheme();
  const std::vector<model::ScannedPaper> keyOnly = {f.papers[6], f.papers[3]};
  EXPECT_TRUE(has(
      pagesOf(StudentCardsPdfService::buildPdf(theme, f.config, {}, ResultsFilter::all, {}, {f.papers[6]}))
          .at(0),
      "لا توجد نتائج للعرض"));
  EXPECT_TRUE(has(pagesOf(ExamAnalysisService::buildItemAnalysisPdf(theme, f.config, {}, keyOnly)).at(0),
                  "لا توجد أوراق مُصحّحة لتحليلها."));
  EXPECT_TRUE(
      has(pagesOf(ExamAnalysisService::buildCommitteeErrorPdf(theme, {}, f.config, {}, keyOnly)).at(0),
          "لا توجد أوراق مُصحّحة لإحصائها."));

  const auto committee =
      pagesOf(ExamAnalysisService::buildCommitteeErrorPdf(theme, {{"ali", "لجنة ١"}}, f.config, {}, f.papers))
          .at(0);
  EXPECT_TRUE(has(committee, "الإجمالي"));
  EXPECT_TRUE(has(committee, "محدد")); // "(غير محدد)": extraction reorders its words
  const auto cards = pagesOf(StudentCardsPdfService::buildPdf(theme, f.config, f.contexts, ResultsFilter::all,
                                                              {}, inRosterOrder(f.papers, f.contexts)));
  EXPECT_TRUE(has(cards.at(0), "غير مُصحّحة"));
  EXPECT_TRUE(has(cards.at(0), "صحيحة"));
  // The absent and the cheating student print 0 and no grade; Ali prints his.
  const auto voided =
      pagesOf(StudentCardsPdfService::buildPdf(theme, f.config, f.contexts, ResultsFilter::all, {},
                                               {f.papers[1], f.papers[2]}))
          .at(0);
  EXPECT_TRUE(has(voided, "غاش"));
  EXPECT_FALSE(has(voided, "التقدير"));
  EXPECT_TRUE(has(pagesOf(StudentCardsPdfService::buildPdf(theme, f.config, f.contexts, ResultsFilter::all,
                                                           {}, {f.papers[0]}))
                      .at(0),
                  "التقدير"));
}

TEST(AnalysisReports, LongItemTablesRepeatTheirHeader) {
  std::vector<model::ScannedPaper> papers;
  for (int p = 0; p < 4; ++p) {
    model::ScannedPaper paper = fixture().papers[0];
    paper.scoring.emplace(scoreOf(p, std::vector<std::string>(200, p % 2 ? "=" : "ب")));
    papers.push_back(std::move(paper));
  }
  const auto pages =
      pagesOf(ExamAnalysisService::buildItemAnalysisPdf(loadReportTheme(), fixture().config, {}, papers));
  ASSERT_GE(pages.size(), 3u);
  for (const auto& page : pages) {
    EXPECT_TRUE(has(page, "معامل التمييز"));
    EXPECT_TRUE(has(page, "المحاولات"));
  }
  EXPECT_TRUE(has(pages.back(), "٢٠٠"));
}

} // namespace
} // namespace veskar::reports
