#pragma once

#include "model/scan/paper_template.h"
#include "model/scan/scanned_paper.h"
#include "model/scoring/answer_key.h"
#include "model/scoring/essay_grade_section.h"
#include "model/scoring/scoring_config.h"

#include <optional>
#include <string>
#include <vector>

namespace veskar::omr {

// The outcome of one folder scan.
struct ScanSession {
  std::string folderPath;
  std::vector<ScannedPaper> papers; // one per page, in the order of the sorted file paths
  PaperTemplate paperTemplate;      // the template the pages were read with
  std::optional<correction::AnswerKey> answerKey;
  std::optional<correction::ScoringConfig> scoringConfig;
  std::vector<correction::EssayGradeSection> essayGradeSections;
  // The private folder that holds this scan's preview images; the papers point into it.
  std::optional<std::string> previewDirectory;

  // Deletes the preview folder with its content; every error ignored.
  void dispose() const;
};

} // namespace veskar::omr
