#pragma once

#include "model/scan/bubble_result.h"
#include "model/scan/detected_answer.h"
#include "model/scan/scan_enums.h"

#include <opencv2/core/mat.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace veskar::omr {

struct PaperTemplate;

// A bubble grid that cannot be cut into cells (no questions, no options, no
// pixels, or cells smaller than a pixel).
struct BubbleGridError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads bubble grids into answers by the share of dark pixels in each bubble.
// Holds only its two thresholds and may be shared by any number of readings.
class BubbleDetector {
public:
  static constexpr double kFilledThreshold = 0.4;
  static constexpr double kEmptyThreshold = 0.3;
  // Essay grade strips read with both thresholds this much higher.
  static constexpr double kEssayGradeRaise = 0.1;

  constexpr BubbleDetector(double filledThreshold = kFilledThreshold, double emptyThreshold = kEmptyThreshold)
      : filled_(filledThreshold), empty_(emptyThreshold) {}

  // The detector every page starts from (0.4 / 0.3).
  static const BubbleDetector& standard();

  double filledThreshold() const { return filled_; }
  double emptyThreshold() const { return empty_; }

  // One answer per question, in row order. The image is exactly the grid's
  // rectangle (grey; other channel counts are converted per bubble). Throws
  // BubbleGridError when the grid cannot be cut into cells.
  std::vector<DetectedAnswer> analyzeSection(const cv::Mat& sectionImage, int optionsPerQuestion,
                                             const std::vector<std::string>& optionLabels, bool isEssayGrade,
                                             int questionCount, const std::string& sectionId,
                                             int startQuestion) const;

  // Fill ratio by Otsu's threshold (dark pixels over box pixels), then classified.
  BubbleResult analyzeBubble(const cv::Mat& bubbleImage, int col, int row) const;

  // The same question decided afresh from its stored fill ratios, with both
  // thresholds raised by shift (and by 0.1 more for an essay grade strip).
  DetectedAnswer reclassify(const DetectedAnswer& answer, const std::vector<std::string>& optionLabels,
                            bool isEssayGrade, double shift) const;

  // The page's threshold shift, 0 to 0.15, from every bubble's fill ratio.
  static double adaptiveShift(std::vector<double> fillRatios);

  // Status and confidence of one fill ratio under this detector's thresholds.
  struct Classification {
    BubbleStatus status;
    double confidence;
  };
  Classification classify(double fillRatio) const;

  // The answer decided from one question's bubbles (given in column order).
  static DetectedAnswer decide(std::vector<BubbleResult> bubbles,
                               const std::vector<std::string>& optionLabels, int questionNumber,
                               const std::string& sectionId);

  // The bubble boxes analyzeSection reads, row by row, in grid-image pixels.
  static std::vector<cv::Rect> bubbleBoxes(int width, int height, int optionsPerQuestion, int questionCount);

private:
  double filled_;
  double empty_;
};

// The page-level re-threshold: when the page's adaptive shift is above zero,
// every answer reclassified with it (labels and the essay-grade rule taken from
// the first template grid with the answer's section id); none when the shift is
// zero and the answers stay as read.
std::optional<std::vector<DetectedAnswer>>
rethresholdPage(const std::vector<DetectedAnswer>& answers, const PaperTemplate& paperTemplate,
                const BubbleDetector& detector = BubbleDetector::standard());

} // namespace veskar::omr
