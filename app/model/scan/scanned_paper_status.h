#pragma once

#include "model/scan/scanned_paper.h"

#include <optional>

namespace veskar::model {

// The status rules of one scanned paper that every correction view, finalisation and
// export applies. Pure: computed from the paper alone.
class ScannedPaperStatus {
public:
  // Question numbers of the two flag bubbles.
  static constexpr int kAbsentQuestion = -1;
  static constexpr int kCheaterQuestion = -2;

  // The teacher's cheater mark when set; otherwise the cheater flag bubble.
  static bool isCheater(const model::ScannedPaper& paper);
  // False for a cheater; otherwise the teacher's absent mark when set, else the absent bubble.
  static bool isAbsent(const model::ScannedPaper& paper);
  static bool isVoided(const model::ScannedPaper& paper);
  // False when voided; otherwise the recognition result's own needsReview.
  static bool needsReview(const model::ScannedPaper& paper);
  // Needs review and has not been reviewed yet (a reviewed paper keeps its review time):
  // what the cards, the queue, finalisation and the exports count as still to look at.
  static bool awaitsReview(const model::ScannedPaper& paper) {
    return needsReview(paper) && !paper.reviewedAt;
  }
  // Not a key sheet, not voided, at least one real question read and every one blank.
  static bool isAllBlank(const model::ScannedPaper& paper);
  // Recognition failed.
  static bool isDamaged(const model::ScannedPaper& paper);
  // 0 (nothing to do) to 7 (most urgent).
  static int attentionPriority(const model::ScannedPaper& paper);
  // None without a score; 0 when voided.
  static std::optional<double> effectiveScore(const model::ScannedPaper& paper);
  static std::optional<double> effectivePercentage(const model::ScannedPaper& paper);
  // False when voided or without a score.
  static bool effectivePassed(const model::ScannedPaper& paper);

  // Whether the flag bubble of that question is marked: the first answer with that
  // number (any section) is single or multiple, or lists a marked option.
  static bool isFlagBubbleMarked(const model::PaperProcessingResult& detection, int questionNumber);
};

} // namespace veskar::model
