#include "model/scan/paper_template.h"
#include "omr/bubble_detector.h"
#include "synthetic_sheet.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>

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
  const BubbleDetector essay(0.5, 0.4);
  struct Case {
    const BubbleDetector* detector;
    double fill;
    BubbleStatus status;
    double confidence;
  } cases[] = {
      {&standard, 0.4, BubbleStatus::filled, 0.7},
      {&standard, 1.0, BubbleStatus::filled, 1.0},
      {&standard, 0.7, BubbleStatus::filled, 0.85},
      {&standard, 0.3, BubbleStatus::empty, 0.7},
      {&standard, 0.0, BubbleStatus::empty, 1.0},
      {&standard, 0.15, BubbleStatus::empty, 0.85},
      {&standard, 0.35, BubbleStatus::ambiguous, 0.3},
      {&standard, 0.3999, BubbleStatus::ambiguous, 0.4996},
      {&standard, 0.3001, BubbleStatus::ambiguous, 0.4996},
      {&essay, 0.45, BubbleStatus::ambiguous, 0.3},
      {&essay, 0.5, BubbleStatus::filled, 0.7},
      {&essay, 0.4, BubbleStatus::empty, 0.7},
  };
  for (const auto& c : cases) {
    const auto got = c.detector->classify(c.fill);
    EXPECT_EQ(got.status, c.status) << c.fill;
    EXPECT_NEAR(got.confidence, c.confidence, 1e-9) << c.fill;
  }
}

TEST(BubbleDetector, EssayGradeStripsReadWithRaisedThresholds) {
  // A 45 % fill is filled on an answer grid and ambiguous on a grade strip.
  cv::Mat strip(40, 40, CV_8UC1, cv::Scalar(255));
  cv::rectangle(strip, cv::Rect(4, 4, 32, 32), cv::Scalar(0), 1);
  strip(cv::Rect(4, 23, 32, 13)).setTo(0); // 32 x 13 + the outline: about 46 % of the box
  const auto box = BubbleDetector::bubbleBoxes(40, 40, 1, 1)[0];
  const double fill = BubbleDetector::standard().analyzeBubble(strip(box), 0, 0).fillRatio;
  ASSERT_GT(fill, 0.4);
  ASSERT_LT(fill, 0.5);
  const auto grid = BubbleDetector::standard().analyzeSection(strip, 1, {"3"}, false, 1, "s", 1);
  const auto grade = BubbleDetector::standard().analyzeSection(strip, 1, {"3"}, true, 1, "s::grade::1::0", 1);
  EXPECT_EQ(grid[0].bubbleResults[0].status, BubbleStatus::filled);
  EXPECT_EQ(grade[0].bubbleResults[0].status, BubbleStatus::ambiguous);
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
  } cases[] = {
      {"one filled", {0.1, 0.7, 0.1, 0.1}, kLabels, DetectedAnswerStatus::single, "B", {"B"}, 0.85, false},
      {"filled and ambiguous",
       {0.35, 0.1, 0.7, 0.36},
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
      {"blank", {0.0, 0.15, 0.3, 0.0}, kLabels, DetectedAnswerStatus::blank, {}, {}, 0.7, false},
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
  };
  for (const auto& c : cases) {
    std::vector<BubbleResult> bubbles;
    for (size_t i = 0; i < c.fills.size(); ++i)
      bubbles.push_back(bubble(int(i), c.fills[i]));
    const auto a = BubbleDetector::decide(bubbles, c.labels, 7, "sec");
    EXPECT_EQ(a.status, c.status) << c.name;
    EXPECT_EQ(a.selectedOption, c.selected) << c.name;
    EXPECT_EQ(a.allMarkedOptions, c.marked) << c.name;
    EXPECT_NEAR(a.confidence, c.confidence, 1e-9) << c.name;
    EXPECT_EQ(a.needsReview, c.review) << c.name;
    EXPECT_EQ(a.questionNumber, 7) << c.name;
    EXPECT_EQ(a.sectionId, "sec") << c.name;
    EXPECT_FALSE(a.manuallyOverridden) << c.name;
    EXPECT_EQ(a.bubbleResults, bubbles) << c.name;
  }
}

TEST(BubbleDetector, AdaptiveShift) {
  struct Case {
    const char* name;
    std::vector<double> fills;
    double shift;
  } cases[] = {
      {"fewer than eight values", std::vector<double>(7, 0.5), 0.0},
      {"clean paper", {0.1, 0.2, 0.2, 0.2, 0.22, 0.8, 0.9, 0.9, 0.9, 0.9}, 0.0},
      {"value at index 4 of 10 is 0.30", {0.9, 0.1, 0.3, 0.2, 0.8, 0.25, 0.7, 0.6, 0.3, 0.5}, 0.08},
      {"level 0.50 hits the cap", std::vector<double>(10, 0.5), 0.15},
      {"index is floor(0.4 n): n = 12 takes index 4",
       {0, 0, 0, 0, 0.25, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9},
       0.03},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(BubbleDetector::adaptiveShift(c.fills), c.shift, 1e-9) << c.name;
}

TEST(BubbleDetector, ReclassifyRaisesBothThresholds) {
  DetectedAnswer read =
      BubbleDetector::decide({bubble(0, 0.45), bubble(1, 0.36), bubble(2, 0.1)}, kLabels, 3, "s");
  ASSERT_EQ(read.status, DetectedAnswerStatus::single);

  // Shift 0.08: thresholds 0.48 / 0.38.
  const auto shifted = BubbleDetector::standard().reclassify(read, kLabels, false, 0.08);
  EXPECT_EQ(shifted.status, DetectedAnswerStatus::ambiguous);
  EXPECT_EQ(shifted.allMarkedOptions, (std::vector<std::string>{"A"}));
  EXPECT_EQ(shifted.bubbleResults[1].status, BubbleStatus::empty);
  EXPECT_DOUBLE_EQ(shifted.bubbleResults[0].fillRatio, 0.45);
  EXPECT_EQ(shifted.questionNumber, 3);
  EXPECT_EQ(shifted.sectionId, "s");

  // On a grade strip the same shift gives 0.58 / 0.48: nothing is marked.
  const auto grade = BubbleDetector::standard().reclassify(read, {}, true, 0.08);
  EXPECT_EQ(grade.status, DetectedAnswerStatus::blank);
}

TEST(BubbleDetector, ReadsSyntheticFillsOnAGrid) {
  const auto grid = synth::answerGrid("s", 11, 7, 4, 500, 400);
  const auto t = synth::sheetTemplate({grid});
  const synth::Fills fills{
      {{0, 1}, synth::Fill::full()},
      {{1, 2}, synth::Fill::partial(0.6)},
      {{2, 3}, synth::Fill::light(110)},
      {{3, 0}, synth::Fill::cross()},
      {{4, 0}, synth::Fill::full()},
      {{4, 3}, synth::Fill::full()},
      {{5, 1}, synth::Fill::partial(0.1)},
      // Pencil as light as grey 170 is not told from the paper by Otsu's split: blank.
      {{6, 2}, synth::Fill::light(170)},
  };
  const cv::Mat page = synth::page(t, {{"s", fills}});
  const cv::Mat section = page(cv::Rect(500, 400, 160, 280));
  const auto answers = BubbleDetector::standard().analyzeSection(section, 4, kLabels, false, 7, "s", 11);
  ASSERT_EQ(answers.size(), 7u);
  struct Expect {
    DetectedAnswerStatus status;
    std::optional<std::string> selected;
  } expect[] = {
      {DetectedAnswerStatus::single, "B"},  {DetectedAnswerStatus::single, "C"},
      {DetectedAnswerStatus::single, "D"},  {DetectedAnswerStatus::single, "A"},
      {DetectedAnswerStatus::multiple, {}}, {DetectedAnswerStatus::blank, {}},
      {DetectedAnswerStatus::blank, {}},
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

  // The same grid as three channels and through mild blur and noise reads alike.
  cv::Mat colour;
  cv::cvtColor(section, colour, cv::COLOR_GRAY2BGR);
  EXPECT_EQ(BubbleDetector::standard().analyzeSection(colour, 4, kLabels, false, 7, "s", 11), answers);
  const cv::Mat rough = synth::noisy(synth::blurred(page, 0.7), 6, 11)(cv::Rect(500, 400, 160, 280));
  const auto roughAnswers = BubbleDetector::standard().analyzeSection(rough, 4, kLabels, false, 7, "s", 11);
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(roughAnswers[i].status, expect[i].status) << "row " << i;
}

TEST(BubbleDetector, PageRethresholdLiftsEmptyBubblesOfABlurredPage) {
  // Heavy blur thickens the outlines until empty bubbles read ambiguous; the
  // page's own paper level moves the thresholds up again.
  auto grid = synth::answerGrid("s", 1, 6, 4, 500, 400);
  auto grade = synth::answerGrid("s::grade::1::0", 1, 1, 4, 500, 700);
  grade.sectionType = "essayGrade";
  grade.optionLabels = {"3", "2", "1", "0"};
  const auto t = synth::sheetTemplate({grid, grade});
  const cv::Mat page = synth::blurred(
      synth::page(t, {{"s", {{{0, 0}, synth::Fill::full()}, {{1, 1}, synth::Fill::full()}}}}), 1.5);

  std::vector<DetectedAnswer> answers;
  for (const auto& s : t.sections) {
    const auto read = BubbleDetector::standard().analyzeSection(
        page(cv::Rect(int(s.x), int(s.y), int(s.width), int(s.height))), s.optionsPerQuestion, s.optionLabels,
        s.isEssayGrade(), s.questionCount, s.sectionId, s.startQuestion);
    answers.insert(answers.end(), read.begin(), read.end());
  }
  ASSERT_EQ(answers[2].status, DetectedAnswerStatus::ambiguous);

  const auto again = rethresholdPage(answers, t);
  ASSERT_TRUE(again.has_value());
  ASSERT_EQ(again->size(), answers.size());
  EXPECT_EQ((*again)[0].selectedOption, "A");
  EXPECT_EQ((*again)[1].selectedOption, "B");
  for (size_t i = 2; i < again->size(); ++i)
    EXPECT_EQ((*again)[i].status, DetectedAnswerStatus::blank) << i;

  // A clean page needs no shift.
  EXPECT_FALSE(rethresholdPage({}, t).has_value());
}

TEST(BubbleDetector, RethresholdLabelsComeFromTheTemplateGridOfTheSection) {
  // Every bubble at 0.5 gives the capped shift 0.15: thresholds 0.55 / 0.45,
  // so 0.6 stays filled. An answer of an unknown section is labelled "?".
  std::vector<DetectedAnswer> answers;
  for (int q = 0; q < 3; ++q) {
    std::vector<BubbleResult> bubbles{bubble(0, 0.5), bubble(1, 0.6), bubble(2, 0.5), bubble(3, 0.5)};
    answers.push_back(BubbleDetector::decide(bubbles, {}, q + 1, q == 2 ? "elsewhere" : "s"));
  }
  const auto t = synth::sheetTemplate({synth::answerGrid("s", 1, 2, 4, 500, 400)});
  const auto again = rethresholdPage(answers, t);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ((*again)[0].selectedOption, "B");
  EXPECT_EQ((*again)[2].selectedOption, "?");
  EXPECT_EQ((*again)[0].status, DetectedAnswerStatus::single);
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
      {cv::Mat(32, 32, CV_8UC1, cv::Scalar(0)), 1.0},
      // Otsu finds no split in a uniform box: only pure black counts as dark.
      {cv::Mat(1, 1, CV_8UC1, cv::Scalar(90)), 0.0},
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
