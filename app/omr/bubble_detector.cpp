#include "omr/bubble_detector.h"

#include "core/text.h"
#include "model/scan/paper_template.h"
#include "omr/image_views.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace veskar::omr {

namespace {

int roundInt(double v) {
  return static_cast<int>(veskar::roundHalfAway(v));
}

std::string labelOf(const std::vector<std::string>& labels, int col) {
  if (col < 0 || static_cast<size_t>(col) >= labels.size()) return "?";
  return labels[static_cast<size_t>(col)];
}

} // namespace

const BubbleDetector& BubbleDetector::standard() {
  static constexpr BubbleDetector detector;
  return detector;
}

std::vector<cv::Rect> BubbleDetector::bubbleBoxes(int width, int height, int optionsPerQuestion,
                                                  int questionCount) {
  if (optionsPerQuestion <= 0) throw BubbleGridError("grid has no options");
  if (questionCount <= 0) throw BubbleGridError("grid has no questions");
  if (width <= 0 || height <= 0) throw BubbleGridError("grid image is empty");
  // A cell narrower or lower than one pixel cannot be read (and bounds the work
  // of a grid with absurd counts by its pixels).
  if (optionsPerQuestion > width || questionCount > height)
    throw BubbleGridError("grid cells are smaller than one pixel");

  const double cw = double(width) / optionsPerQuestion;
  const double rh = double(height) / questionCount;
  const int mx = roundInt(cw * 0.1);
  const int my = roundInt(rh * 0.1);
  const int bw = roundInt(cw - 2 * mx);
  const int bh = roundInt(rh - 2 * my);

  std::vector<cv::Rect> boxes;
  boxes.reserve(size_t(optionsPerQuestion) * size_t(questionCount));
  for (int i = 0; i < questionCount; ++i) {
    for (int j = 0; j < optionsPerQuestion; ++j) {
      const int left = std::clamp(roundInt(j * cw + mx), 0, width - 1);
      const int top = std::clamp(roundInt(i * rh + my), 0, height - 1);
      boxes.emplace_back(left, top, std::clamp(bw, 1, width - left), std::clamp(bh, 1, height - top));
    }
  }
  return boxes;
}

std::vector<DetectedAnswer>
BubbleDetector::analyzeSection(const cv::Mat& sectionImage, int optionsPerQuestion,
                               const std::vector<std::string>& optionLabels, bool isEssayGrade,
                               int questionCount, const std::string& sectionId, int startQuestion) const {
  const BubbleDetector detector =
      isEssayGrade ? BubbleDetector(filled_ + kEssayGradeRaise, empty_ + kEssayGradeRaise) : *this;
  const std::vector<cv::Rect> boxes =
      bubbleBoxes(sectionImage.cols, sectionImage.rows, optionsPerQuestion, questionCount);
  // Converting the grid once gives the same pixels as converting every box.
  const cv::Mat grey = greyView(sectionImage);

  std::vector<DetectedAnswer> answers;
  answers.reserve(size_t(questionCount));
  size_t next = 0;
  for (int i = 0; i < questionCount; ++i) {
    std::vector<BubbleResult> bubbles;
    bubbles.reserve(size_t(optionsPerQuestion));
    for (int j = 0; j < optionsPerQuestion; ++j)
      bubbles.push_back(detector.analyzeBubble(grey(boxes[next++]), j, i));
    answers.push_back(decide(std::move(bubbles), optionLabels, startQuestion + i, sectionId));
  }
  return answers;
}

BubbleResult BubbleDetector::analyzeBubble(const cv::Mat& bubbleImage, int col, int row) const {
  double fill = 0;
  const cv::Mat grey = greyView(bubbleImage);
  if (!grey.empty()) {
    cv::Mat dark;
    cv::threshold(grey, dark, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    fill = double(cv::countNonZero(dark)) / double(dark.total());
  }
  const Classification c = classify(fill);
  return BubbleResult{row, col, c.status, fill, c.confidence};
}

BubbleDetector::Classification BubbleDetector::classify(double f) const {
  const double filled = filled_;
  const double empty = empty_;
  if (f >= filled) {
    const double span = 1 - filled;
    return {BubbleStatus::filled, span > 0 ? (f - filled) / span * 0.3 + 0.7 : 1.0};
  }
  if (f > empty) {
    const double half = (filled - empty) / 2;
    return {BubbleStatus::ambiguous, std::abs(f - (filled + empty) / 2) / half * 0.2 + 0.3};
  }
  return {BubbleStatus::empty, empty > 0 ? 1 - (f / empty) * 0.3 : 1.0};
}

DetectedAnswer BubbleDetector::decide(std::vector<BubbleResult> bubbles,
                                      const std::vector<std::string>& optionLabels, int questionNumber,
                                      const std::string& sectionId) {
  std::vector<const BubbleResult*> filled;
  std::vector<const BubbleResult*> ambiguous;
  for (const auto& b : bubbles) {
    if (b.status == BubbleStatus::filled) filled.push_back(&b);
    if (b.status == BubbleStatus::ambiguous) ambiguous.push_back(&b);
  }

  DetectedAnswer a;
  a.questionNumber = questionNumber;
  a.sectionId = sectionId;
  if (filled.size() == 1) {
    const std::string label = labelOf(optionLabels, filled[0]->col);
    a.status = DetectedAnswerStatus::single;
    a.selectedOption = label;
    a.allMarkedOptions.push_back(label);
    for (const auto* b : ambiguous)
      a.allMarkedOptions.push_back(labelOf(optionLabels, b->col));
    a.confidence = ambiguous.empty() ? filled[0]->confidence : 0.5;
    a.needsReview = !ambiguous.empty();
  } else if (filled.size() >= 2) {
    a.status = DetectedAnswerStatus::multiple;
    a.confidence = filled[0]->confidence;
    for (const auto* b : filled) {
      a.allMarkedOptions.push_back(labelOf(optionLabels, b->col));
      a.confidence = std::min(a.confidence, b->confidence);
    }
    a.needsReview = true;
  } else if (!ambiguous.empty()) {
    a.status = DetectedAnswerStatus::ambiguous;
    for (const auto* b : ambiguous)
      a.allMarkedOptions.push_back(labelOf(optionLabels, b->col));
    a.confidence = 0.3;
    a.needsReview = true;
  } else {
    a.status = DetectedAnswerStatus::blank;
    a.confidence = 0;
    if (!bubbles.empty()) {
      a.confidence = bubbles[0].confidence;
      for (const auto& b : bubbles)
        a.confidence = std::min(a.confidence, b.confidence);
    }
    a.needsReview = false;
  }
  a.bubbleResults = std::move(bubbles);
  return a;
}

DetectedAnswer BubbleDetector::reclassify(const DetectedAnswer& answer,
                                          const std::vector<std::string>& optionLabels, bool isEssayGrade,
                                          double shift) const {
  const double raise = shift + (isEssayGrade ? kEssayGradeRaise : 0.0);
  const BubbleDetector shifted(filled_ + raise, empty_ + raise);
  std::vector<BubbleResult> bubbles;
  bubbles.reserve(answer.bubbleResults.size());
  for (const auto& b : answer.bubbleResults) {
    const Classification c = shifted.classify(b.fillRatio);
    bubbles.push_back(BubbleResult{b.row, b.col, c.status, b.fillRatio, c.confidence});
  }
  return decide(std::move(bubbles), optionLabels, answer.questionNumber, answer.sectionId);
}

double BubbleDetector::adaptiveShift(std::vector<double> fillRatios) {
  std::erase_if(fillRatios, [](double v) { return std::isnan(v); });
  const size_t n = fillRatios.size();
  if (n < 8) return 0;
  std::sort(fillRatios.begin(), fillRatios.end());
  // floor(n x 0.4) in whole numbers.
  const double paperLevel = fillRatios[n * 2 / 5];
  if (paperLevel <= 0.22) return 0;
  return std::min(paperLevel - 0.22, 0.15);
}

std::optional<std::vector<DetectedAnswer>> rethresholdPage(const std::vector<DetectedAnswer>& answers,
                                                           const PaperTemplate& paperTemplate,
                                                           const BubbleDetector& detector) {
  std::vector<double> ratios;
  for (const auto& a : answers)
    for (const auto& b : a.bubbleResults)
      ratios.push_back(b.fillRatio);
  const double shift = BubbleDetector::adaptiveShift(std::move(ratios));
  if (!(shift > 0)) return std::nullopt;

  static const std::vector<std::string> noLabels;
  std::vector<DetectedAnswer> out;
  out.reserve(answers.size());
  for (const auto& a : answers) {
    const std::vector<std::string>* labels = nullptr;
    bool essay = false;
    for (const auto& s : paperTemplate.sections) {
      if (s.sectionId != a.sectionId) continue;
      if (!labels) labels = &s.optionLabels;
      essay = essay || s.isEssayGrade();
    }
    out.push_back(detector.reclassify(a, labels ? *labels : noLabels, essay, shift));
  }
  return out;
}

} // namespace veskar::omr
