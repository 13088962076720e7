#pragma once

#include "core/date_time.h"

#include <optional>
#include <string>
#include <vector>

namespace veskar::students {

// One corrected exam of one student.
struct StudentExamResult {
  std::string title{};                // the exam's name; "امتحان" when the exam no longer exists
  std::string course{};               // "" when the exam has none or no longer exists
  DateTime date{};                    // when the session the result comes from was saved
  std::optional<double> score{};      // 0 when absent; none without scoring
  std::optional<double> maxScore{};   // none without scoring (kept for absent papers)
  std::optional<double> percentage{}; // 0 when absent; none without scoring
  std::optional<bool> passed{};       // false when absent; none without scoring
  bool absent = false;                // the paper's manual absent mark

  static constexpr double kFullMarkTolerance = 1e-9;

  // Score and maximum present, the maximum a number above 0, and the score at least the
  // maximum less 1e-9.
  bool isFullMark() const;

  friend bool operator==(const StudentExamResult&, const StudentExamResult&) = default;
};

// Every corrected exam of one student, newest first. An empty summary stands for a
// student without corrected papers.
class StudentResultsSummary {
public:
  StudentResultsSummary() = default;
  explicit StudentResultsSummary(std::vector<StudentExamResult> examResults);

  const std::vector<StudentExamResult>& examResults() const { return examResults_; }
  // The results with a score and a maximum that are not absent.
  std::vector<StudentExamResult> scored() const;
  std::size_t examCount() const { return examResults_.size(); }
  // Some scored result is below full marks.
  bool hasIncomplete() const { return hasIncomplete_; }

  friend bool operator==(const StudentResultsSummary&, const StudentResultsSummary&) = default;

private:
  static bool isScored(const StudentExamResult& r) { return r.score && r.maxScore && !r.absent; }

  std::vector<StudentExamResult> examResults_;
  bool hasIncomplete_ = false;
};

} // namespace veskar::students
