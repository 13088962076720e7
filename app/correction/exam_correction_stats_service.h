#pragma once

#include "correction/exam_correction_stats.h"
#include "store/session/scan_session_repository_impl.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace veskar::correction {

// The correction counts of every exam of a school, from its saved sessions.
class ExamCorrectionStatsService {
public:
  using Stats = std::map<std::string, ExamCorrectionStats>;
  // The counts, and what reading found that must be told on the UI thread (sessions
  // that could not be read, quarantined); the latter may be empty.
  struct Read {
    Stats stats;
    std::function<void()> afterwards;
  };

  explicit ExamCorrectionStatsService(const veskar::store::ScanSessionRepositoryImpl& sessions)
      : sessions_(sessions) {}

  // Exam id -> counts, for every exam with at least one readable saved session. The
  // papers of an exam's sessions are merged by file path, a later session's paper
  // replacing an earlier one. A failure to read the store is thrown.
  Stats loadForDatabase(const std::string& schoolId) const;
  // loadForDatabase in two steps: the sessions taken as they are stored (on the UI
  // thread, nothing decoded; failures thrown), and the function this gives, which
  // decodes them and counts on any thread.
  std::function<Read()> reader(const std::string& schoolId) const;
  static Stats statsOf(std::vector<veskar::model::SavedScanSession> sessions);

private:
  const veskar::store::ScanSessionRepositoryImpl& sessions_;
};

} // namespace veskar::correction
