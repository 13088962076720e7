#pragma once

#include "correction/session_analytics.h"
#include "reports/export_column_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veskar::reports {

// Item analysis is the correction's: one entry per question number found among the
// scores, ascending, with the upper and lower 27 % groups from four scores on.
using correction::QuestionAnalysis;
using correction::QuestionHealth;
std::vector<QuestionAnalysis> analyzeItems(const std::vector<model::ScoringResult>& scores);

// The scores the analyses read: every scored paper but the key, in order (voided
// papers with the score they carry).
std::vector<model::ScoringResult> analysedScores(const std::vector<model::ScannedPaper>& papers);

// One committee of the duplicates and blanks report.
struct CommitteeErrorRow {
  std::string committee; // "(غير محدد)" for papers without one
  int papers = 0;
  int papersWithDuplicates = 0;
  int papersWithBlanks = 0;
  std::int64_t totalDuplicates = 0;
  std::int64_t totalBlanks = 0;
  friend bool operator==(const CommitteeErrorRow&, const CommitteeErrorRow&) = default;
};

inline constexpr const char* kNoCommittee = "(غير محدد)";

// The committees of the scored papers (key left out), most papers with duplicates
// or blanks first, then by name in code-unit order.
std::vector<CommitteeErrorRow> buildCommitteeErrorRows(const CommitteeNames& committeeNames,
                                                       const std::vector<model::ScannedPaper>& papers);

// One student card.
struct StudentCard {
  int serial = 0;
  std::string name;
  std::string studentNumber;
  std::string className;
  std::optional<double> score;
  double maxMark = 0;
  std::optional<double> percentage;
  std::string grade; // empty for a voided paper, whose printed score is 0
  std::int64_t correct = 0, wrong = 0, blank = 0;
  bool passed = false;
  std::string statusText; // the short status note
  bool isVoided = false;
};

// The cards of the papers (in roster order) that are not the key and pass the filter.
std::vector<StudentCard> buildCards(const model::ExamCanvasConfig& config, const ContextByStudent& contexts,
                                    correction::ResultsFilter filter,
                                    const std::vector<model::ScannedPaper>& papers);

// The badge of a card: its label and whether it is red, orange or green.
struct CardStatus {
  std::string label;
  QuestionHealth colour; // green, orange (scored damaged or review) or red
};
CardStatus cardStatusOf(const StudentCard& card);

} // namespace veskar::reports
