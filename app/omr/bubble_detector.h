#pragma once

#include "model/scan/bubble_result.h"
#include "model/scan/detected_answer.h"
#include "model/scan/scan_enums.h"

#include <opencv2/core/mat.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace veskar::model {
struct PaperTemplate;
} // namespace veskar::model

namespace veskar::omr {

// A bubble grid that cannot be cut into cells (no questions, no options, no
// pixels, or cells smaller than a pixel).
struct BubbleGridError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads bubble grids into answers by the share of dark pixels in each bubble.
// Holds only its two thresholds and may be shared by any number of readings.
class BubbleDetector {
public:
  // Thresholds on the share of a bubble darkened beyond its printed self: from
  // 0.4 a bubble is filled; at most 0.1 it is empty; in between (a faint mark, a
  // part fill, a cross, an erased mark) it is ambiguous and its question is
  // flagged for review rather than read as blank.
  static constexpr double kFilledThreshold = 0.4;
  static constexpr double kEmptyThreshold = 0.1;
  // How much darker than the page's lightest bubbles a printed label can make an
  // empty bubble (measured: up to 0.2 for the widest grade labels).
  static constexpr double kLabelAllowance = 0.2;
  static constexpr double kLoneLabelAllowance = 0.1;
  // A question's one filled bubble at least this dark is a firm mark; a bubble of
  // the same question read between the thresholds but at most kSmudgeShare of the
  // firm mark's darkness is what an eraser or a stray pencil dot leaves, not a
  // second answer.
  static constexpr double kFirmFill = 0.6;
  static constexpr double kSmudgeShare = 0.5;
  // An answer bubble this dark, in a question where no bubble reaches the empty
  // threshold, is a light mark alone (a thin pen cross, a faint tick): the question
  // is flagged rather than read blank. The darkest bubble of an unmarked question
  // reads at most about 0.02 once its printed label is allowed for.
  static constexpr double kLoneMark = 0.04;
  // Essay grade strips read with both thresholds this much higher.
  static constexpr double kEssayGradeRaise = 0.1;

  constexpr BubbleDetector(double filledThreshold = kFilledThreshold, double emptyThreshold = kEmptyThreshold)
      : filled_(filledThreshold), empty_(emptyThreshold) {}

  // The detector every page starts from (kFilledThreshold / kEmptyThreshold: 0.4 / 0.1).
  static const BubbleDetector& standard();

  double filledThreshold() const { return filled_; }
  double emptyThreshold() const { return empty_; }

  // One answer per question, in row order. The image is exactly the grid's
  // rectangle (grey; other channel counts are converted per bubble). Throws
  // BubbleGridError when the grid cannot be cut into cells.
  std::vector<model::DetectedAnswer> analyzeSection(const cv::Mat& sectionImage, int optionsPerQuestion,
                                                    const std::vector<std::string>& optionLabels,
                                                    bool isEssayGrade, int questionCount,
                                                    const std::string& sectionId, int startQuestion,
                                                    double inkShare = 0) const;

  // One bubble centred in the image, measured and classified.
  model::BubbleResult analyzeBubble(const cv::Mat& bubbleImage, int col, int row) const;

  // Radius of the disc a bubble is measured on, as a share of its cell's smaller side.
  static constexpr double kInnerDiscShare = 0.3;

  // How dark the bubble centred in `cell` (grid-image pixels) is, 0 to 1: the mean
  // darkness of its inner disc measured from the paper around it (the brightest
  // tenth of the cell) to printed black, which is `inkShare` of the paper's grey.
  static double bubbleDarkness(const cv::Mat& grey, const cv::Rect2d& cell, double inkShare);

  // The same question decided afresh from its stored fill ratios, with both
  // thresholds raised by shift (and by 0.1 more for an essay grade strip).
  model::DetectedAnswer reclassify(const model::DetectedAnswer& answer,
                                   const std::vector<std::string>& optionLabels, bool isEssayGrade,
                                   double shift) const;

  // Status and confidence of one fill ratio under this detector's thresholds.
  struct Classification {
    model::BubbleStatus status;
    double confidence;
  };
  Classification classify(double fillRatio) const;

  // The answer decided from one question's bubbles (given in column order). Beside
  // one firm mark, bubbles only greyed (see kSmudgeShare) are noted as smudges and
  // neither marked nor flagged; two filled bubbles, or a doubtful bubble with no
  // firm mark beside it, are flagged.
  static model::DetectedAnswer decide(std::vector<model::BubbleResult> bubbles,
                                      const std::vector<std::string>& optionLabels, int questionNumber,
                                      const std::string& sectionId);

  // The bubble boxes analyzeSection reads, row by row, in grid-image pixels.
  static std::vector<cv::Rect> bubbleBoxes(int width, int height, int optionsPerQuestion, int questionCount);

private:
  double filled_;
  double empty_;
};

// The page-level calibration, run once every grid of a page has been read. A
// printed bubble is not white inside: its label darkens it, the more so the
// heavier the label. Every bubble's darkness is taken less the darkness of the
// lightest bubble of the page printed alike (the same kind of grid, the same
// label), which is how that bubble looks empty on this page, this scanner and
// this light; that level is never taken above the page's lightest tenth of
// bubbles plus what a printed label can add (kLabelAllowance, or
// kLoneLabelAllowance for a label printed only once), so a label whose every
// bubble is marked is still read as marked. The result is the share of the
// bubble darkened beyond its printed self, classified again (grade strips with
// their raised thresholds) and decided with the labels of the first template
// grid with the answer's section id.
std::vector<model::DetectedAnswer> calibratePage(const std::vector<model::DetectedAnswer>& answers,
                                                 const model::PaperTemplate& paperTemplate,
                                                 const BubbleDetector& detector = BubbleDetector::standard());

} // namespace veskar::omr
