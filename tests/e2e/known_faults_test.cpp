// Pages of the road corpus on which the bubble reader, as it is meant to work, gives a
// wrong answer without flagging it for review. Each page is kept as it was scanned;
// the test shows the step that goes wrong and reports the fault as skipped while it
// stands. Once the reader gives the right answer or flags the question, the case
// passes and the fixture can go.
#include "road_corpus.h"

#include "omr/bubble_detector.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace omrdev::road {
namespace {

using veskar::omr::BubbleDetector;
using veskar::omr::DetectedAnswer;
using veskar::omr::DetectedAnswerStatus;
using veskar::omr::PaperProcessingResult;

struct Reading {
  PaperProcessingResult result;
  const DetectedAnswer* answer = nullptr;
};

Reading readFixture(const std::string& file, const std::string& sectionId, int number) {
  std::ifstream in(std::string(VESKAR_TEST_DATA) + "/" + file, std::ios::binary);
  veskar::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reading r;
  r.result = veskar::omr::PaperProcessor().process(std::move(bytes),
                                                   veskar::omr::TemplateGenerator::generate(roadExam()));
  for (const DetectedAnswer& a : r.result.answers)
    if (a.sectionId == sectionId && a.questionNumber == number) r.answer = &a;
  return r;
}

// The option's bubble in the answer's columns (right to left on this Arabic sheet).
double fillOf(const DetectedAnswer& a, int option) {
  return a.bubbleResults.at(a.bubbleResults.size() - 1 - size_t(option)).fillRatio;
}

// A light pencil fill (grey about 150 of 255) over a whole bubble, scanned at 200 dpi. The reader
// thresholds each bubble's box on its own with Otsu's method: the printed outline and
// label are the darkest pixels of the box, so the pencil falls into the paper's class
// and the bubble measures as empty. Step: the bubble reader's fill measure.
TEST(KnownFaults, LightPencilFillReadsAsBlankWithoutReview) {
  const Reading r = readFixture("light_pencil_read_blank.png", "mcq", 13);
  ASSERT_NE(r.answer, nullptr);
  const DetectedAnswer& a = *r.answer;
  if (a.needsReview || (a.status == DetectedAnswerStatus::single && a.selectedOption == "ب"))
    return; // mended: read right or flagged
  EXPECT_EQ(a.status, DetectedAnswerStatus::blank);
  // The pencilled bubble measures about as dark as its empty neighbours.
  const double marked = fillOf(a, 1);
  EXPECT_LT(marked, BubbleDetector::kEmptyThreshold);
  for (int option : {0, 2, 3})
    EXPECT_LT(std::abs(marked - fillOf(a, option)), 0.06) << "option " << option;
  GTEST_SKIP() << "known fault of the bubble reader's fill measure (Otsu per bubble box): a light pencil "
                  "fill of question 13 reads blank without review, fill of the marked bubble "
               << marked;
}

// A bubble about half filled, scanned at 150 dpi with a little blur. Its fill ratio lies in the ambiguous
// band of the standard thresholds (0.3 to 0.4), which would flag it; but the page's empty bubbles measure
// about 0.3 (outline, printed label, blur), the page-level re-threshold raises both thresholds by the page's
// paper level minus 0.22, and the part fill falls under the raised empty threshold: blank, confident, not
// flagged. Step: the page-level re-threshold of the bubble reader.
TEST(KnownFaults, PartFillReadsAsBlankWithoutReviewAfterThePageShift) {
  const Reading r = readFixture("part_fill_read_blank.png", "mcq", 1);
  ASSERT_NE(r.answer, nullptr);
  const DetectedAnswer& a = *r.answer;
  if (a.needsReview || (a.status == DetectedAnswerStatus::single && a.selectedOption == "أ")) return;
  EXPECT_EQ(a.status, DetectedAnswerStatus::blank);
  std::vector<double> fills;
  for (const DetectedAnswer& any : r.result.answers)
    for (const auto& b : any.bubbleResults)
      fills.push_back(b.fillRatio);
  const double shift = BubbleDetector::adaptiveShift(fills);
  const double marked = fillOf(a, 0);
  EXPECT_GT(shift, 0);
  // Ambiguous (flagged) under the standard thresholds, empty under the shifted ones.
  EXPECT_GT(marked, BubbleDetector::kEmptyThreshold);
  EXPECT_LE(marked, BubbleDetector::kEmptyThreshold + shift);
  GTEST_SKIP() << "known fault of the page-level re-threshold: a part fill of question 1 (fill " << marked
               << ") reads blank without review once the page shift of " << shift << " is applied";
}

} // namespace
} // namespace omrdev::road
