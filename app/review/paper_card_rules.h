#pragma once

#include "kit/color_scheme.h"
#include "model/scan/scanned_paper.h"

#include <optional>
#include <string>
#include <vector>

namespace veskar::review {

// Title, subtitle and score of a paper's card in the paper list.
struct PaperCardText {
  std::string title;
  std::string subtitle; // "" when there is no part
  int headHeight = 22;  // 40 with a subtitle
  bool operator==(const PaperCardText&) const = default;
};

// The subtitle's parts are joined by this.
inline constexpr const char* kSubtitleJoin = "   •   ";

// Title: the paper's display name (paperDisplayName). Subtitle: the student number and
// "مقعد <seat>".
PaperCardText paperCardTextOf(const model::ScannedPaper& paper, std::optional<int> seatNumber);

// The effective score with no decimals when whole, else with `decimals`; none without a score.
std::optional<std::string> paperScoreText(const model::ScannedPaper& paper, int decimals = 2);

// A symbol drawn on a badge.
enum class BadgeIcon { key, note, personOff, gavel, flip, rotate, linkOff, emptyFrame, error, help };

// One round status badge of a card.
struct PaperBadge {
  BadgeIcon icon;
  kit::Argb color;
  std::string tooltip;
  bool operator==(const PaperBadge&) const = default;
};

// One round answer-count badge of a card.
struct CountBadge {
  std::int64_t count;
  kit::Argb color;
  std::string tooltip;
  bool operator==(const CountBadge&) const = default;
};

// Wrong, correct, blank, duplicate: only for a scored paper that is not voided.
std::vector<CountBadge> paperCountBadgesOf(const model::ScannedPaper& paper);

// The status badges in their fixed order; a failed paper never carries the review badge.
std::vector<PaperBadge> paperBadgesOf(const model::ScannedPaper& paper);

// One state chip above a paper. `themeSuccess` asks for the theme's success colour
// instead of `color`.
struct StateChip {
  std::string label;
  kit::Argb color = 0;
  bool themeSuccess = false;
  bool operator==(const StateChip&) const = default;
};

// The state chips of a paper in their fixed order; of "لم تُرصد أي إجابة",
// "تم التدقيق" and "تحتاج مراجعة" at most one, in that priority.
std::vector<StateChip> paperStateChips(const model::ScannedPaper& paper, bool includeDesignatedKey = false,
                                       bool includeFlagged = false);

} // namespace veskar::review
