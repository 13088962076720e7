#include "omr/bubble_detector.h"

#include "core/gcc_string_warnings.h"
#include "core/text.h"
#include "model/scan/paper_template.h"
#include "omr/image_views.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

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

namespace {
constexpr int kDarkestPaper = 128;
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

std::vector<model::DetectedAnswer>
BubbleDetector::analyzeSection(const cv::Mat& sectionImage, int optionsPerQuestion,
                               const std::vector<std::string>& optionLabels, bool isEssayGrade,
                               int questionCount, const std::string& sectionId, int startQuestion,
                               double inkShare) const {
  const BubbleDetector detector =
      isEssayGrade ? BubbleDetector(filled_ + kEssayGradeRaise, empty_ + kEssayGradeRaise) : *this;
  // Validates the counts against the image.
  bubbleBoxes(sectionImage.cols, sectionImage.rows, optionsPerQuestion, questionCount);
  const cv::Mat grey = greyView(sectionImage);
  const double cw = double(grey.cols) / optionsPerQuestion;
  const double rh = double(grey.rows) / questionCount;

  std::vector<model::DetectedAnswer> answers;
  answers.reserve(size_t(questionCount));
  for (int i = 0; i < questionCount; ++i) {
    std::vector<model::BubbleResult> bubbles;
    bubbles.reserve(size_t(optionsPerQuestion));
    for (int j = 0; j < optionsPerQuestion; ++j) {
      const double fill = bubbleDarkness(grey, cv::Rect2d(j * cw, i * rh, cw, rh), inkShare);
      const Classification c = detector.classify(fill);
      bubbles.push_back(model::BubbleResult{i, j, c.status, fill, c.confidence});
    }
    answers.push_back(decide(std::move(bubbles), optionLabels, startQuestion + i, sectionId));
  }
  return answers;
}

model::BubbleResult BubbleDetector::analyzeBubble(const cv::Mat& bubbleImage, int col, int row) const {
  const cv::Mat grey = greyView(bubbleImage);
  const double fill = grey.empty() ? 0.0 : bubbleDarkness(grey, cv::Rect2d(0, 0, grey.cols, grey.rows), 0);
  const Classification c = classify(fill);
  return model::BubbleResult{row, col, c.status, fill, c.confidence};
}

double BubbleDetector::bubbleDarkness(const cv::Mat& grey, const cv::Rect2d& cell, double inkShare) {
  const cv::Rect pixels = cv::Rect(int(std::floor(cell.x)), int(std::floor(cell.y)),
                                   int(std::ceil(cell.x + cell.width)) - int(std::floor(cell.x)),
                                   int(std::ceil(cell.y + cell.height)) - int(std::floor(cell.y))) &
                          cv::Rect(0, 0, grey.cols, grey.rows);
  if (pixels.empty()) return 0;

  // The paper around the bubble: the brightest tenth of the cell, which holds
  // paper beside even a fully filled bubble. A cell with no light paper at all (a
  // region the scan did not cover) is measured against mid-grey, so that it reads
  // dark and doubtful rather than empty.
  std::array<int, 256> histogram{};
  for (int y = pixels.y; y < pixels.y + pixels.height; ++y) {
    const uint8_t* row = grey.ptr<uint8_t>(y);
    for (int x = pixels.x; x < pixels.x + pixels.width; ++x)
      ++histogram[row[x]];
  }
  const int count = pixels.area();
  int paper = 255;
  for (int seen = 0; paper > 0; --paper) {
    seen += histogram[size_t(paper)];
    if (seen * 10 >= count) break;
  }
  paper = std::max(paper, kDarkestPaper);

  // The mean darkness of the bubble's inner disc, away from its printed outline,
  // from the paper (0) to printed black (1).
  const double cx = cell.x + cell.width / 2;
  const double cy = cell.y + cell.height / 2;
  const double r = kInnerDiscShare * std::min(cell.width, cell.height);
  const double range = double(paper) * (1 - std::clamp(inkShare, 0.0, 0.9));
  double sum = 0;
  int inside = 0;
  const int y0 = std::max(pixels.y, int(std::floor(cy - r)));
  const int y1 = std::min(pixels.y + pixels.height - 1, int(std::ceil(cy + r)));
  for (int y = y0; y <= y1; ++y) {
    const double dy = y + 0.5 - cy;
    const double half2 = r * r - dy * dy;
    if (half2 < 0) continue;
    const double half = std::sqrt(half2);
    const int x0 = std::max(pixels.x, int(std::ceil(cx - half - 0.5)));
    const int x1 = std::min(pixels.x + pixels.width - 1, int(std::floor(cx + half - 0.5)));
    const uint8_t* row = grey.ptr<uint8_t>(y);
    for (int x = x0; x <= x1; ++x) {
      sum += std::max(0, paper - int(row[x]));
      ++inside;
    }
  }
  if (inside == 0) return 0;
  return std::clamp(sum / inside / range, 0.0, 1.0);
}

BubbleDetector::Classification BubbleDetector::classify(double f) const {
  const double filled = filled_;
  const double empty = empty_;
  if (f >= filled) {
    const double span = 1 - filled;
    return {model::BubbleStatus::filled, span > 0 ? (f - filled) / span * 0.3 + 0.7 : 1.0};
  }
  if (f > empty) {
    const double half = (filled - empty) / 2;
    return {model::BubbleStatus::ambiguous, std::abs(f - (filled + empty) / 2) / half * 0.2 + 0.3};
  }
  return {model::BubbleStatus::empty, empty > 0 ? 1 - (f / empty) * 0.3 : 1.0};
}

model::DetectedAnswer BubbleDetector::decide(std::vector<model::BubbleResult> bubbles,
                                             const std::vector<std::string>& optionLabels, int questionNumber,
                                             const std::string& sectionId) {
  std::vector<const model::BubbleResult*> filled;
  std::vector<const model::BubbleResult*> ambiguous;
  for (const auto& b : bubbles) {
    if (b.status == model::BubbleStatus::filled) filled.push_back(&b);
    if (b.status == model::BubbleStatus::ambiguous) ambiguous.push_back(&b);
  }

  model::DetectedAnswer a;
  a.questionNumber = questionNumber;
  a.sectionId = sectionId;
  if (filled.size() == 1) {
    const std::string label = labelOf(optionLabels, filled[0]->col);
    a.status = model::DetectedAnswerStatus::single;
    a.selectedOption = label;
    a.allMarkedOptions.push_back(label);
    const double firm = filled[0]->fillRatio;
    bool doubtful = false;
    for (const auto* b : ambiguous) {
      if (firm >= kFirmFill && b->fillRatio <= kSmudgeShare * firm) {
        a.smudgedOptions.push_back(labelOf(optionLabels, b->col));
        continue;
      }
      a.allMarkedOptions.push_back(labelOf(optionLabels, b->col));
      doubtful = true;
    }
    a.confidence = doubtful ? 0.5 : filled[0]->confidence;
    a.needsReview = doubtful;
  } else if (filled.size() >= 2) {
    a.status = model::DetectedAnswerStatus::multiple;
    a.confidence = filled[0]->confidence;
    for (const auto* b : filled) {
      a.allMarkedOptions.push_back(labelOf(optionLabels, b->col));
      a.confidence = std::min(a.confidence, b->confidence);
    }
    a.needsReview = true;
  } else if (!ambiguous.empty()) {
    a.status = model::DetectedAnswerStatus::ambiguous;
    for (const auto* b : ambiguous)
      a.allMarkedOptions.push_back(labelOf(optionLabels, b->col));
    a.confidence = 0.3;
    a.needsReview = true;
  } else {
    a.status = model::DetectedAnswerStatus::blank;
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

model::DetectedAnswer BubbleDetector::reclassify(const model::DetectedAnswer& answer,
                                                 const std::vector<std::string>& optionLabels,
                                                 bool isEssayGrade, double shift) const {
  const double raise = shift + (isEssayGrade ? kEssayGradeRaise : 0.0);
  const BubbleDetector shifted(filled_ + raise, empty_ + raise);
  std::vector<model::BubbleResult> bubbles;
  bubbles.reserve(answer.bubbleResults.size());
  for (const auto& b : answer.bubbleResults) {
    const Classification c = shifted.classify(b.fillRatio);
    bubbles.push_back(model::BubbleResult{b.row, b.col, c.status, b.fillRatio, c.confidence});
  }
  return decide(std::move(bubbles), optionLabels, answer.questionNumber, answer.sectionId);
}

namespace {

// In a question that would read blank, a bubble of at least kLoneMark is a light
// mark alone: doubtful, so that the question is flagged.
void flagLoneMarks(std::vector<model::BubbleResult>& bubbles) {
  for (const auto& b : bubbles)
    if (b.status != model::BubbleStatus::empty) return;
  for (auto& b : bubbles)
    if (b.fillRatio >= BubbleDetector::kLoneMark) {
      b.status = model::BubbleStatus::ambiguous;
      b.confidence = 0.3;
    }
}

} // namespace

std::vector<model::DetectedAnswer> calibratePage(const std::vector<model::DetectedAnswer>& answers,
                                                 const model::PaperTemplate& paperTemplate,
                                                 const BubbleDetector& detector) {
  // The template grid of each answer: the first grid with its section id.
  struct Grid {
    const std::vector<std::string>* labels = nullptr;
    bool essay = false;
    std::string kind; // what the printed bubble looks like: answer, grade strip, flag
  };
  static const std::vector<std::string> noLabels;
  std::vector<Grid> grids;
  grids.reserve(answers.size());
  for (const auto& a : answers) {
    Grid g;
    for (const auto& s : paperTemplate.sections) {
      if (s.sectionId != a.sectionId) continue;
      if (!g.labels) {
        g.labels = &s.optionLabels;
        g.kind = s.isEssayGrade() ? "grade" : s.sectionType == "flag" ? "flag" : "answer";
      }
      g.essay = g.essay || s.isEssayGrade();
    }
    if (!g.labels) g.labels = &noLabels;
    grids.push_back(g);
  }

  // Bubbles printed alike: the same kind of bubble with the same label.
  auto groupOf = [&](size_t answer, int col) {
    const auto& labels = *grids[answer].labels;
    VESKAR_GCC12_STRING_COPY_BEGIN
    return grids[answer].kind + "\n" +
           (col >= 0 && size_t(col) < labels.size() ? labels[size_t(col)] : "#" + std::to_string(col));
    VESKAR_GCC12_STRING_COPY_END
  };
  std::map<std::string, std::pair<double, int>> lightest; // group -> (darkness, bubbles)
  std::vector<double> all;
  for (size_t i = 0; i < answers.size(); ++i)
    for (const auto& b : answers[i].bubbleResults) {
      if (std::isnan(b.fillRatio)) continue;
      all.push_back(b.fillRatio);
      auto [it, fresh] = lightest.try_emplace(groupOf(i, b.col), b.fillRatio, 0);
      it->second.first = std::min(it->second.first, b.fillRatio);
      ++it->second.second;
    }
  double floor = 0;
  if (!all.empty()) {
    const size_t k = all.size() / 10;
    std::nth_element(all.begin(), all.begin() + std::ptrdiff_t(k), all.end());
    floor = all[k];
  }

  std::vector<model::DetectedAnswer> out;
  out.reserve(answers.size());
  for (size_t i = 0; i < answers.size(); ++i) {
    const model::DetectedAnswer& a = answers[i];
    const double raise = grids[i].essay ? BubbleDetector::kEssayGradeRaise : 0.0;
    const BubbleDetector thresholds(detector.filledThreshold() + raise, detector.emptyThreshold() + raise);
    std::vector<model::BubbleResult> bubbles;
    bubbles.reserve(a.bubbleResults.size());
    for (const auto& b : a.bubbleResults) {
      const auto& [level, count] = lightest.at(groupOf(i, b.col));
      const double empty = std::min(
          level, floor + (count > 1 ? BubbleDetector::kLabelAllowance : BubbleDetector::kLoneLabelAllowance));
      const double fill =
          std::isnan(b.fillRatio) ? 0.0 : std::clamp((b.fillRatio - empty) / (1 - empty), 0.0, 1.0);
      const BubbleDetector::Classification c = thresholds.classify(fill);
      bubbles.push_back(model::BubbleResult{b.row, b.col, c.status, fill, c.confidence});
    }
    if (grids[i].kind == "answer") flagLoneMarks(bubbles);
    out.push_back(
        BubbleDetector::decide(std::move(bubbles), *grids[i].labels, a.questionNumber, a.sectionId));
    out.back().manuallyOverridden = a.manuallyOverridden;
  }
  return out;
}

} // namespace veskar::omr
