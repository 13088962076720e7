// The student cards of a school whose names run long: a class named with its section, a
// student of seven names and a twenty-digit number. Every line of a card stays inside
// the card, cut with "…" where it is wider.

#include "reports/results_export_service.h"
#include "reports/services/student_cards_pdf_service.h"
#include "support/longest_texts.h"
#include "support/placed_words.h"
#include "support/results_fixture.h"

#include <gtest/gtest.h>

namespace veskar::reports {
namespace {

using correction::ResultsFilter;
using testing::PlacedWord;
using testing::PlacedWords;
namespace longest = veskar::testing::longest;

TEST(LongTextsReports, AStudentCardCutsItsLongClassInsideTheCard) {
  auto f = testing::results::fixture();
  const std::string klass = std::string(longest::kClass) + " - الفترة المسائية";
  for (auto& [id, context] : f.contexts) {
    for (auto& node : context.path)
      if (node.id == "g1") node.name = klass;
    if (id == "ali") {
      context.student.name = longest::kStudent;
      context.student.academicNumber = longest::kNumber;
    }
  }
  f.papers[0].matchedStudent->name = longest::kStudent;
  f.papers[0].matchedStudent->academicNumber = longest::kNumber;
  const ReportTheme theme = loadReportTheme();
  ASSERT_GT(textWidth(theme.font(8), QString::fromStdString(klass)), 258 - 2 * 10 - 22 - 8)
      << "the class is wider than the card's lines";
  const PlacedWords words(
      StudentCardsPdfService::buildPdf(theme, f.config, f.contexts, ResultsFilter::all, {}, {f.papers[0]}));
  // The one card stands at the page's right margin, 258 points wide.
  const double right = kPageWidth - 28, left = right - 258;
  // The class line: the one that holds the bracket of its section "(أ)" (the words of an
  // Arabic line come back a letter at a time).
  const QRectF anchor = words.find(0, QStringLiteral("("));
  ASSERT_FALSE(anchor.isEmpty()) << words.text(0).toStdString();
  bool cut = false;
  for (const PlacedWord& w : words.words(0)) {
    if (w.box.center().y() < anchor.top() || w.box.center().y() > anchor.bottom()) continue;
    SCOPED_TRACE(w.text.toStdString());
    EXPECT_GE(w.box.left(), left - 1);
    EXPECT_LE(w.box.right(), right + 1);
    cut = cut || w.text.contains(QChar(0x2026));
  }
  EXPECT_TRUE(cut) << "the class line ends in \"…\": "
                   << words.lineWith(0, QStringLiteral("(")).toStdString();
  // The name above it is cut too, its start kept.
  EXPECT_TRUE(words.text(0).contains(QStringLiteral("عبدالرحمن بن"))) << words.text(0).toStdString();
}

} // namespace
} // namespace veskar::reports
