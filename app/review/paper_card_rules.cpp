#include "review/paper_card_rules.h"

#include "core/bidi.h"
#include "correction/scan/paper_scoring.h"
#include "model/scan/scanned_paper_status.h"
#include "review/correction_colors.h"
#include "review/paper_display_name.h"

#include <cmath>
#include <cstdio>

namespace veskar::review {

using model::ScannedPaperStatus;

PaperCardText paperCardTextOf(const model::ScannedPaper& paper, std::optional<int> seatNumber) {
  PaperCardText out;
  out.title = paperDisplayName(paper);
  std::vector<std::string> parts;
  if (paper.matchedStudent) {
    std::string number = correction::studentNumberOf(paper);
    // The number in its own direction beside the program's words ("AB-12 · مقعد 3").
    if (!number.empty()) parts.push_back(userRun(number));
  }
  if (seatNumber) parts.push_back("مقعد " + std::to_string(*seatNumber));
  for (std::size_t i = 0; i < parts.size(); ++i)
    out.subtitle += (i ? kSubtitleJoin : "") + parts[i];
  out.headHeight = parts.empty() ? 22 : 40;
  return out;
}

std::optional<std::string> paperScoreText(const model::ScannedPaper& paper, int decimals) {
  const auto score = ScannedPaperStatus::effectiveScore(paper);
  if (!score) return std::nullopt;
  char buffer[64];
  if (std::isfinite(*score) && *score == std::floor(*score)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", *score);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::isfinite(*score) ? *score : 0.0);
  }
  return std::string(buffer);
}

std::vector<CountBadge> paperCountBadgesOf(const model::ScannedPaper& paper) {
  if (!paper.scoring || ScannedPaperStatus::isVoided(paper)) return {};
  const auto& s = *paper.scoring;
  return {{s.wrongCount, colors::red, "خطأ"},
          {s.correctCount, colors::green, "صح"},
          {s.blankCount, colors::grey, "فارغ"},
          {s.duplicateCount, colors::orange, "مكرر"}};
}

// Badges and chips are built in place: GCC 12 at -O2 takes the move of a braced temporary
// with a long text for a copy out of the string's small buffer and warns (-Warray-bounds,
// libstdc++ bug 109299).
std::vector<PaperBadge> paperBadgesOf(const model::ScannedPaper& paper) {
  std::vector<PaperBadge> out;
  const bool key = paper.isAnswerKey();
  if (paper.isKeySheetOfAnotherExam())
    out.emplace_back(BadgeIcon::key, colors::orange700, otherExamKeySheetName(paper));
  else if (key && !paper.isDesignatedKey)
    out.emplace_back(BadgeIcon::key, colors::green700, "ورقة مفتاح الإجابة");
  if (paper.isFlagged()) out.emplace_back(BadgeIcon::note, colors::amber800, *paper.note);
  if (paper.isDesignatedKey) out.emplace_back(BadgeIcon::key, colors::teal, "معينة كمفتاح");
  if (ScannedPaperStatus::isAbsent(paper)) out.emplace_back(BadgeIcon::personOff, colors::red, "غائب");
  if (ScannedPaperStatus::isCheater(paper)) out.emplace_back(BadgeIcon::gavel, colors::deepOrange, "غش");
  if (paper.wasMirrored()) out.emplace_back(BadgeIcon::flip, colors::purple, "معكوسة - صُححت");
  if (paper.wasRotated()) out.emplace_back(BadgeIcon::rotate, colors::indigo, "مُدارة - صُححت");
  if (!paper.matchedStudent && !key)
    out.emplace_back(BadgeIcon::linkOff, colors::orange700, "غير مرتبط بطالب");
  if (ScannedPaperStatus::isAllBlank(paper))
    out.emplace_back(BadgeIcon::emptyFrame, colors::deepOrange, "لم تُرصد أي إجابة");
  if (ScannedPaperStatus::isDamaged(paper)) {
    out.emplace_back(BadgeIcon::error, colors::red, "فشلت المعالجة");
  } else if (ScannedPaperStatus::awaitsReview(paper) && !paper.wasMirrored() && !paper.wasRotated()) {
    out.emplace_back(BadgeIcon::help, colors::blue, "تحتاج مراجعة");
  }
  return out;
}

std::vector<StateChip> paperStateChips(const model::ScannedPaper& paper, bool includeDesignatedKey,
                                       bool includeFlagged) {
  std::vector<StateChip> out;
  if (ScannedPaperStatus::isAbsent(paper)) out.emplace_back("غائب", colors::red);
  if (ScannedPaperStatus::isCheater(paper)) out.emplace_back("غش", colors::deepOrange);
  if (includeDesignatedKey && paper.isDesignatedKey) out.emplace_back("المفتاح", colors::teal);
  if (paper.wasMirrored()) out.emplace_back("معكوسة - صُححت", colors::purple);
  if (paper.wasRotated()) out.emplace_back("مُدارة - صُححت", colors::indigo);
  if (ScannedPaperStatus::isAllBlank(paper)) {
    out.emplace_back("لم تُرصد أي إجابة", colors::deepOrange);
  } else if (paper.reviewedAt) {
    out.emplace_back("تم التدقيق", colors::success, true);
  } else if (ScannedPaperStatus::needsReview(paper) && !paper.wasMirrored() && !paper.wasRotated()) {
    out.emplace_back("تحتاج مراجعة", colors::orange);
  }
  if (includeFlagged && paper.isFlagged()) out.emplace_back("ملاحظة", colors::blueGrey);
  return out;
}

} // namespace veskar::review
