#include "model/scan/paper_template.h"
#include "omr/bubble_detector.h"
#include "synthetic_sheet.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>

using namespace veskar::model;
using namespace veskar::omr;

namespace {

const std::vector<std::string> kLabels{"A", "B", "C", "D"};

BubbleResult bubble(int col, double fill, const BubbleDetector& d = BubbleDetector::standard()) {
  const auto c = d.classify(fill);
  return BubbleResult{0, col, c.status, fill, c.confidence};
}

} // namespace

TEST(BubbleDetector, BoxesFollowTheCellMargins) {
  // 300 x 40, 5 options, 1 question: cells 60 wide, margins 6 and 4, boxes 48 x 32.
  const auto boxes = BubbleDetector::bubbleBoxes(300, 40, 5, 1);
  ASSERT_EQ(boxes.size(), 5u);
  const int lefts[] = {6, 66, 126, 186, 246};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(boxes[i], cv::Rect(lefts[i], 4, 48, 32)) << i;

  // The sheet's 40 px cells give 32 px boxes, the printed bubble's square.
  const auto sheet = BubbleDetector::bubbleBoxes(160, 400, 4, 10);
  EXPECT_EQ(sheet[0], cv::Rect(4, 4, 32, 32));
  EXPECT_EQ(sheet[39], cv::Rect(124, 364, 32, 32));

  // Fractional cells round halves away from zero: 25 / 2 = 12.5 -> margin 1, box 10.5 -> 11.
  const auto odd = BubbleDetector::bubbleBoxes(25, 25, 2, 2);
  EXPECT_EQ(odd[0], cv::Rect(1, 1, 11, 11));
  EXPECT_EQ(odd[3], cv::Rect(14, 14, 11, 11)); // round(12.5 + 1) = 14 (13.5 -> 14)
}

TEST(BubbleDetector, ClassificationBoundaries) {
  const BubbleDetector standard;
  const BubbleDetector wide(0.4, 0.3);
  const BubbleDetector essay(0.5, 0.2);
  struct Case {
    const BubbleDetector* detector;
    double fill;
    BubbleStatus status;
    double confidence;
  } cases[] = {
      {&standard, 0.4, BubbleStatus::filled, 0.7},
      {&standard, 1.0, BubbleStatus::filled, 1.0},
      {&standard, 0.7, BubbleStatus::filled, 0.85},
      {&standard, 0.1, BubbleStatus::empty, 0.7},
      {&standard, 0.0, BubbleStatus::empty, 1.0},
      {&standard, 0.05, BubbleStatus::empty, 0.85},
      {&standard, 0.25, BubbleStatus::ambiguous, 0.3},
      {&standard, 0.3997, BubbleStatus::ambiguous, 0.4996},
      {&standard, 0.1003, BubbleStatus::ambiguous, 0.4996},
      // A faint mark or a part fill is doubtful, never empty.
      {&standard, 0.15, BubbleStatus::ambiguous, 0.3 + 0.2 * 0.1 / 0.15},
      {&wide, 0.3, BubbleStatus::empty, 0.7},
      {&wide, 0.35, BubbleStatus::ambiguous, 0.3},
      {&essay, 0.35, BubbleStatus::ambiguous, 0.3},
      {&essay, 0.5, BubbleStatus::filled, 0.7},
      {&essay, 0.2, BubbleStatus::empty, 0.7},
  };
  for (const auto& c : cases) {
    const auto got = c.detector->classify(c.fill);
    EXPECT_EQ(got.status, c.status) << c.fill;
    EXPECT_NEAR(got.confidence, c.confidence, 1e-9) << c.fill;
  }
  EXPECT_EQ(BubbleDetector::standard().filledThreshold(), 0.4);
  EXPECT_EQ(BubbleDetector::standard().emptyThreshold(), 0.1);
}

TEST(BubbleDetector, EssayGradeStripsReadWithRaisedThresholds) {
  // A bubble darkened over 42 % of its inner disc is filled on an answer grid and
  // ambiguous on a grade strip.
  cv::Mat strip(40, 40, CV_8UC1, cv::Scalar(255));
  cv::circle(strip, cv::Point(20, 20), 15, cv::Scalar(0), 1);
  strip(cv::Rect(4, 21, 32, 15)).setTo(0);
  const double fill = BubbleDetector::standard().analyzeBubble(strip, 0, 0).fillRatio;
  ASSERT_GT(fill, 0.4);
  ASSERT_LT(fill, 0.5);
  const auto grid = BubbleDetector::standard().analyzeSection(strip, 1, {"3"}, false, 1, "s", 1);
  const auto grade = BubbleDetector::standard().analyzeSection(strip, 1, {"3"}, true, 1, "s::grade::1::0", 1);
  EXPECT_DOUBLE_EQ(grid[0].bubbleResults[0].fillRatio, fill);
  EXPECT_EQ(grid[0].bubbleResults[0].status, BubbleStatus::filled);
  EXPECT_EQ(grade[0].bubbleResults[0].status, BubbleStatus::ambiguous);
}

TEST(BubbleDetector, DarknessIsMeasuredFromThePaperAroundTheBubble) {
  // The same grey pencil (half as dark as the paper) under bright and dim light,
  // and printed black that scans as a third of the paper's grey.
  struct Case {
    int paper;
    int pencil;
    double inkShare;
    double darkness;
  } cases[] = {
      {250, 125, 0.0, 0.5},
      {180, 90, 0.0, 0.5},
      {240, 120, 1.0 / 3, 0.75},
      {60, 60, 0.0, 68.0 / 128}, // no light paper: measured against mid-grey
  };
  for (const auto& c : cases) {
    cv::Mat cell(40, 40, CV_8UC1, cv::Scalar(c.paper));
    cv::circle(cell, cv::Point(20, 20), 14, cv::Scalar(c.pencil), cv::FILLED);
    EXPECT_NEAR(BubbleDetector::bubbleDarkness(cell, cv::Rect2d(0, 0, 40, 40), c.inkShare), c.darkness, 1e-9)
        << c.paper << " " << c.pencil;
  }
  // Only the inner disc counts: the printed outline and what lies beyond it do not.
  cv::Mat outline(40, 40, CV_8UC1, cv::Scalar(255));
  cv::circle(outline, cv::Point(20, 20), 15, cv::Scalar(0), 2);
  EXPECT_EQ(BubbleDetector::bubbleDarkness(outline, cv::Rect2d(0, 0, 40, 40), 0), 0.0);
}

TEST(BubbleDetector, DecisionTable) {
  struct Case {
    const char* name;
    std::vector<double> fills; // one per column
    std::vector<std::string> labels;
    DetectedAnswerStatus status;
    std::optional<std::string> selected;
    std::vector<std::string> marked;
    double confidence;
    bool review;
    std::vector<std::string> smudged = {};
  } cases[] = {
      {"one filled", {0.1, 0.7, 0.1, 0.1}, kLabels, DetectedAnswerStatus::single, "B", {"B"}, 0.85, false},
      {"filled and ambiguous",
       {0.38, 0.1, 0.7, 0.36},
       kLabels,
       DetectedAnswerStatus::single,
       "C",
       {"C", "A", "D"},
       0.5,
       true},
      {"ambiguous only",
       {0.1, 0.35, 0.1, 0.38},
       kLabels,
       DetectedAnswerStatus::ambiguous,
       {},
       {"B", "D"},
       0.3,
       true},
      {"blank", {0.0, 0.05, 0.1, 0.0}, kLabels, DetectedAnswerStatus::blank, {}, {}, 0.7, false},
      {"two filled",
       {1.0, 0.1, 0.7, 0.1},
       kLabels,
       DetectedAnswerStatus::multiple,
       {},
       {"A", "C"},
       0.85,
       true},
      {"column beyond the labels",
       {0.1, 0.1, 0.9},
       {"A", "B"},
       DetectedAnswerStatus::single,
       "?",
       {"?"},
       0.95,
       false},
      {"no bubbles", {}, kLabels, DetectedAnswerStatus::blank, {}, {}, 0.0, false},
      // An erased first answer and a stray dot beside a firm mark: smudges.
      {"firm mark beside smudges",
       {0.3, 0.9, 0.15, 0.05},
       kLabels,
       DetectedAnswerStatus::single,
       "B",
       {"B"},
       0.95,
       false,
       {"A", "C"}},
      // A smudge and a second mark nearly as dark as the firm one: only the
      // second is marked, and the question is flagged.
      {"smudge and a second mark",
       {0.2, 0.7, 0.1, 0.38},
       kLabels,
       DetectedAnswerStatus::single,
       "B",
       {"B", "D"},
       0.5,
       true,
       {"A"}},
      // A filled bubble that is itself faint is no firm mark: whatever greys
      // another bubble of its row is a second answer.
      {"faint fill beside a grey bubble",
       {0.45, 0.15, 0.1, 0.1},
       kLabels,
       DetectedAnswerStatus::single,
       "A",
       {"A", "B"},
       0.5,
       true},
      // Two firm marks stay a double mark whatever their darkness.
      {"firm and lighter firm",
       {0.95, 0.42, 0.2, 0.1},
       kLabels,
       DetectedAnswerStatus::multiple,
       {},
       {"A", "B"},
       0.71,
       true},
  };
  for (const auto& c : cases) {
    std::vector<BubbleResult> bubbles;
    for (size_t i = 0; i < c.fills.size(); ++i)
      bubbles.push_back(bubble(int(i), c.fills[i]));
    const auto a = BubbleDetector::decide(bubbles, c.labels, 7, "sec");
    EXPECT_EQ(a.status, c.status) << c.name;
    EXPECT_EQ(a.selectedOption, c.selected) << c.name;
    EXPECT_EQ(a.allMarkedOptions, c.marked) << c.name;
    EXPECT_EQ(a.smudgedOptions, c.smudged) << c.name;
    EXPECT_NEAR(a.confidence, c.confidence, 1e-9) << c.name;
    EXPECT_EQ(a.needsReview, c.review) << c.name;
    EXPECT_EQ(a.questionNumber, 7) << c.name;
    EXPECT_EQ(a.sectionId, "sec") << c.name;
    EXPECT_FALSE(a.manuallyOverridden) << c.name;
    EXPECT_EQ(a.bubbleResults, bubbles) << c.name;
  }
}

TEST(BubbleDetector, ReclassifyRaisesBothThresholds) {
  DetectedAnswer read =
      BubbleDetector::decide({bubble(0, 0.45), bubble(1, 0.16), bubble(2, 0.05)}, kLabels, 3, "s");
  ASSERT_EQ(read.status, DetectedAnswerStatus::single);
  ASSERT_TRUE(read.needsReview);

  // Shift 0.08: thresholds 0.48 / 0.18.
  const auto shifted = BubbleDetector::standard().reclassify(read, kLabels, false, 0.08);
  EXPECT_EQ(shifted.status, DetectedAnswerStatus::ambiguous);
  EXPECT_EQ(shifted.allMarkedOptions, (std::vector<std::string>{"A"}));
  EXPECT_EQ(shifted.bubbleResults[1].status, BubbleStatus::empty);
  EXPECT_DOUBLE_EQ(shifted.bubbleResults[0].fillRatio, 0.45);
  EXPECT_EQ(shifted.questionNumber, 3);
  EXPECT_EQ(shifted.sectionId, "s");

  // On a grade strip the same shift gives 0.58 / 0.28: still doubtful, not marked.
  const auto grade = BubbleDetector::standard().reclassify(read, {}, true, 0.08);
  EXPECT_EQ(grade.status, DetectedAnswerStatus::ambiguous);
  EXPECT_EQ(grade.bubbleResults[1].status, BubbleStatus::empty);
}

namespace {

// Every grid of the template read from the page, then calibrated as the page
// pipeline does.
struct PageReading {
  std::vector<DetectedAnswer> raw;
  std::vector<DetectedAnswer> calibrated;
};

PageReading readPage(const cv::Mat& page, const PaperTemplate& t) {
  PageReading r;
  for (const auto& s : t.sections) {
    const auto read = BubbleDetector::standard().analyzeSection(
        page(cv::Rect(int(s.x), int(s.y), int(s.width), int(s.height))), s.optionsPerQuestion, s.optionLabels,
        s.isEssayGrade(), s.questionCount, s.sectionId, s.startQuestion);
    r.raw.insert(r.raw.end(), read.begin(), read.end());
  }
  r.calibrated = calibratePage(r.raw, t);
  return r;
}

} // namespace

TEST(BubbleDetector, ReadsSyntheticFillsOnAGrid) {
  auto grid = synth::answerGrid("s", 11, 7, 4, 500, 400);
  grid.optionLabels = kLabels;
  const auto t = synth::sheetTemplate({grid});
  const synth::Fills fills{
      {{0, 1}, synth::Fill::full()},
      {{1, 2}, synth::Fill::partial(0.6)},
      {{2, 3}, synth::Fill::light(110)},
      {{3, 0}, synth::Fill::cross()},
      {{4, 0}, synth::Fill::full()},
      {{4, 3}, synth::Fill::full()},
      {{5, 1}, synth::Fill::partial(0.1)},
      // Pencil as light as grey 170 is a third as dark as printed black: doubtful.
      {{6, 2}, synth::Fill::light(170)},
  };
  const cv::Mat page = synth::page(t, {{"s", fills}});
  const auto answers = readPage(page, t).calibrated;
  ASSERT_EQ(answers.size(), 7u);
  struct Expect {
    DetectedAnswerStatus status;
    std::optional<std::string> selected;
  } expect[] = {
      {DetectedAnswerStatus::single, "B"},   {DetectedAnswerStatus::single, "C"},
      {DetectedAnswerStatus::single, "D"},   {DetectedAnswerStatus::single, "A"},
      {DetectedAnswerStatus::multiple, {}},  {DetectedAnswerStatus::blank, {}},
      {DetectedAnswerStatus::ambiguous, {}},
  };
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].questionNumber, 11 + int(i));
    EXPECT_EQ(answers[i].status, expect[i].status) << "row " << i;
    EXPECT_EQ(answers[i].selectedOption, expect[i].selected) << "row " << i;
    ASSERT_EQ(answers[i].bubbleResults.size(), 4u);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(answers[i].bubbleResults[size_t(j)].col, j);
      EXPECT_EQ(answers[i].bubbleResults[size_t(j)].row, int(i));
    }
  }
  EXPECT_EQ(answers[6].allMarkedOptions, (std::vector<std::string>{"C"}));
  EXPECT_TRUE(answers[6].needsReview);

  // The same grid as three channels reads alike; through blur and noise, and
  // under light one side of the page a quarter darker, the answers stay.
  cv::Mat colour;
  cv::cvtColor(page, colour, cv::COLOR_GRAY2BGR);
  EXPECT_EQ(readPage(colour, t).calibrated, answers);
  cv::Mat dim = synth::noisy(synth::blurred(page, 0.9), 6, 11);
  for (int x = 0; x < dim.cols; ++x)
    dim.col(x) *= 1.0 - 0.25 * x / dim.cols;
  const auto rough = readPage(dim, t).calibrated;
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(rough[i].status, expect[i].status) << "row " << i;
}

namespace {

// A page of one answer grid "s" (questions 1 to `questions`, options A to D) and
// the two-bubble grade strip "s::grade::<gradeQuestion>::0" below it.
PaperTemplate answersAndGradeStrip(int questions, int gradeQuestion) {
  auto grid = synth::answerGrid("s", 1, questions, 4, 500, 400);
  grid.optionLabels = kLabels;
  auto grade =
      synth::answerGrid("s::grade::" + std::to_string(gradeQuestion) + "::0", gradeQuestion, 1, 2, 500, 700);
  grade.sectionType = "essayGrade";
  grade.optionLabels = {"1", "2"};
  return synth::sheetTemplate({grid, grade});
}

} // namespace

TEST(BubbleDetector, PageCalibrationTakesEachLabelsOwnEmptyLevel) {
  // Bubbles printed with a heavy label read darker empty than the others; each
  // label's lightest bubble on the page is its empty level. A grade strip whose
  // every bubble is filled is still read as filled: the empty level of a label is
  // never taken above the page's lightest bubbles plus a label's allowance.
  std::vector<DetectedAnswer> answers;
  for (int q = 0; q < 6; ++q) {
    std::vector<BubbleResult> bubbles{bubble(0, 0.04), bubble(1, 0.2), bubble(2, 0.05), bubble(3, 0.03)};
    if (q == 0) bubbles[2] = bubble(2, 0.85);
    if (q == 1) bubbles[1] = bubble(1, 0.5); // a faint mark over the heavy label
    if (q == 2) bubbles[1] = bubble(1, 0.8);
    answers.push_back(BubbleDetector::decide(bubbles, kLabels, q + 1, "s"));
  }
  answers.push_back(BubbleDetector::decide({bubble(0, 0.8), bubble(1, 0.85)}, {}, 7, "s::grade::7::0"));
  answers.push_back(BubbleDetector::decide({bubble(0, 0.45)}, {}, 8, "elsewhere"));
  const auto again = calibratePage(answers, answersAndGradeStrip(6, 7));
  ASSERT_EQ(again.size(), answers.size());

  EXPECT_EQ(again[0].selectedOption, "C");
  EXPECT_FALSE(again[0].needsReview);
  EXPECT_NEAR(again[0].bubbleResults[2].fillRatio, (0.85 - 0.05) / 0.95, 1e-9);
  EXPECT_NEAR(again[0].bubbleResults[1].fillRatio, 0.0, 1e-9); // the heavy label's own level
  // (0.5 - 0.2) / 0.8 = 0.375: doubtful, flagged.
  EXPECT_EQ(again[1].status, DetectedAnswerStatus::ambiguous);
  EXPECT_EQ(again[1].allMarkedOptions, (std::vector<std::string>{"B"}));
  EXPECT_TRUE(again[1].needsReview);
  EXPECT_EQ(again[2].selectedOption, "B");
  for (int q = 3; q < 6; ++q)
    EXPECT_EQ(again[size_t(q)].status, DetectedAnswerStatus::blank) << q;
  EXPECT_EQ(again[6].status, DetectedAnswerStatus::multiple);
  // A bubble of no template grid is labelled "?". Alone of its kind, it is measured
  // against the page's lightest tenth (0.03) plus a lone label's allowance: a 0.45
  // bubble then holds (0.45 - 0.13) / 0.87, a doubtful mark.
  EXPECT_EQ(again[7].status, DetectedAnswerStatus::ambiguous);
  EXPECT_EQ(again[7].allMarkedOptions, (std::vector<std::string>{"?"}));
  EXPECT_NEAR(again[7].bubbleResults[0].fillRatio, 0.32 / 0.87, 1e-9);
}

TEST(BubbleDetector, PageCalibrationFlagsALightMarkAlone) {
  // Every bubble of the page reads 0.02 unmarked. A thin pen cross over B darkens
  // its inner disc to 0.07, (0.07 - 0.02) / 0.98 = 0.051 once its label's level is
  // taken off: below the empty threshold, but no unmarked bubble comes near it, so
  // the question is flagged rather than read blank. A speck reading 0.03 after the
  // label's level is still blank; beside a firm mark the same cross is no second
  // answer; a grade strip keeps its own thresholds.
  const auto row = [](double b) {
    return std::vector<BubbleResult>{bubble(0, 0.02), bubble(1, b), bubble(2, 0.02), bubble(3, 0.02)};
  };
  std::vector<DetectedAnswer> answers;
  answers.push_back(BubbleDetector::decide(row(0.02), kLabels, 1, "s"));
  answers.push_back(BubbleDetector::decide(row(0.07), kLabels, 2, "s"));
  answers.push_back(BubbleDetector::decide(row(0.02 + 0.03 * 0.98), kLabels, 3, "s"));
  auto firm = row(0.07);
  firm[2] = bubble(2, 0.85);
  answers.push_back(BubbleDetector::decide(firm, kLabels, 4, "s"));
  answers.push_back(BubbleDetector::decide({bubble(0, 0.02), bubble(1, 0.07)}, {}, 5, "s::grade::5::0"));
  const auto again = calibratePage(answers, answersAndGradeStrip(4, 5));
  ASSERT_EQ(again.size(), answers.size());

  EXPECT_EQ(again[0].status, DetectedAnswerStatus::blank);
  EXPECT_FALSE(again[0].needsReview);
  EXPECT_EQ(again[1].status, DetectedAnswerStatus::ambiguous);
  EXPECT_EQ(again[1].allMarkedOptions, (std::vector<std::string>{"B"}));
  EXPECT_TRUE(again[1].needsReview);
  EXPECT_NEAR(again[1].bubbleResults[1].fillRatio, 0.05 / 0.98, 1e-9);
  EXPECT_EQ(again[2].status, DetectedAnswerStatus::blank);
  EXPECT_FALSE(again[2].needsReview);
  EXPECT_EQ(again[3].status, DetectedAnswerStatus::single);
  EXPECT_EQ(again[3].selectedOption, "C");
  EXPECT_FALSE(again[3].needsReview);
  EXPECT_EQ(again[4].status, DetectedAnswerStatus::blank);
  EXPECT_FALSE(again[4].needsReview);
}

TEST(BubbleDetector, PageCalibrationReadsABlurredPage) {
  // Heavy blur spreads the outlines into the bubbles; fills are still read and
  // the empty bubbles, grade strip included, stay blank without review.
  auto grid = synth::answerGrid("s", 1, 6, 4, 500, 400);
  auto grade = synth::answerGrid("s::grade::1::0", 1, 1, 4, 500, 700);
  grade.sectionType = "essayGrade";
  grade.optionLabels = {"3", "2", "1", "0"};
  const auto t = synth::sheetTemplate({grid, grade});
  const cv::Mat page = synth::blurred(
      synth::page(t, {{"s", {{{0, 0}, synth::Fill::full()}, {{1, 1}, synth::Fill::light(140)}}}}), 2.5);
  const auto answers = readPage(page, t).calibrated;
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0].selectedOption, "A");
  EXPECT_TRUE(answers[1].selectedOption == "B" || answers[1].needsReview);
  EXPECT_NE(answers[1].status, DetectedAnswerStatus::blank);
  for (size_t i = 2; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].status, DetectedAnswerStatus::blank) << i;
    EXPECT_FALSE(answers[i].needsReview) << i;
  }
  EXPECT_TRUE(calibratePage({}, t).empty());
}

TEST(BubbleDetector, GridsThatCannotBeCutAreErrors) {
  const cv::Mat grid(40, 160, CV_8UC1, cv::Scalar(255));
  const auto& d = BubbleDetector::standard();
  EXPECT_THROW(d.analyzeSection(grid, 0, kLabels, false, 1, "s", 1), BubbleGridError);
  EXPECT_THROW(d.analyzeSection(grid, 4, kLabels, false, 0, "s", 1), BubbleGridError);
  EXPECT_THROW(d.analyzeSection(grid, -4, kLabels, false, 1, "s", 1), BubbleGridError);
  EXPECT_THROW(d.analyzeSection(cv::Mat(), 4, kLabels, false, 1, "s", 1), BubbleGridError);
  // A count far beyond the grid's pixels is refused at once instead of reading
  // billions of boxes (which would run into the test's timeout).
  EXPECT_THROW(d.analyzeSection(grid, 4, kLabels, false, 2'000'000'000, "s", 1), BubbleGridError);
}

TEST(BubbleDetector, UniformBoxesGiveFiniteRatios) {
  const auto& d = BubbleDetector::standard();
  struct Case {
    cv::Mat image;
    double fill;
  } cases[] = {
      {cv::Mat(32, 32, CV_8UC1, cv::Scalar(255)), 0.0},
      // No paper to measure against: mid-grey is taken for it, so a black or dark
      // box reads dark (doubtful) rather than empty.
      {cv::Mat(32, 32, CV_8UC1, cv::Scalar(0)), 1.0},
      {cv::Mat(1, 1, CV_8UC1, cv::Scalar(90)), 38.0 / 128},
      {cv::Mat(32, 32, CV_8UC3, cv::Scalar(255, 255, 255)), 0.0},
      {cv::Mat(), 0.0},
  };
  for (const auto& c : cases) {
    const auto b = d.analyzeBubble(c.image, 0, 0);
    EXPECT_DOUBLE_EQ(b.fillRatio, c.fill);
    EXPECT_TRUE(std::isfinite(b.confidence));
  }
  // A huge grid image is read box by box like any other.
  const auto huge =
      d.analyzeSection(cv::Mat(8000, 4000, CV_8UC3, cv::Scalar::all(255)), 4, kLabels, false, 30, "s", 1);
  ASSERT_EQ(huge.size(), 30u);
  EXPECT_EQ(huge[29].status, DetectedAnswerStatus::blank);
  // Tiny grid images are read from the pixels that exist.
  const auto tiny = d.analyzeSection(cv::Mat(3, 5, CV_8UC1, cv::Scalar(255)), 5, kLabels, false, 3, "s", 1);
  ASSERT_EQ(tiny.size(), 3u);
  EXPECT_EQ(tiny[0].status, DetectedAnswerStatus::blank);
}
