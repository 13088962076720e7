#pragma once

#include "correction/scan/checkpoint_throttle.h"
#include "correction/scan/paper_scoring.h"
#include "correction/scan/scan_cancel_token.h"
#include "correction/scan/scan_errors.h"
#include "correction/scan/scan_progress.h"
#include "correction/scan/scan_session.h"
#include "correction/scan/scan_worker.h"
#include "model/content/exam_canvas_config.h"
#include "model/scan/paper_template.h"
#include "model/scan/scanned_paper.h"
#include "model/scoring/answer_key.h"
#include "model/scoring/essay_grade_section.h"
#include "model/scoring/scoring_config.h"
#include "omr/layout/resolved_omr_layout.h"

#include <QFuture>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veskar::correction {

class ScanThreads;

// Reads folders of scanned answer sheets into scan sessions on one to four worker
// threads, re-reads single papers and re-scores them. Lives on the UI thread, where
// every callback runs; the workers get plain data and send one result per page back
// through queued calls, so the UI thread never waits on them. Cancelling stops the
// workers between pages; nothing is delivered after a scan has ended.
class ScanSessionService {
public:
  struct Options {
    // A worker's page reader (default: the page pipeline).
    PageProcessorFactory makeProcessor;
    // The QR text of a whole page image, for the key probe (default: the pipeline's
    // reading of the image file).
    std::function<std::optional<std::string>(const std::string& path)> readPageCode;
    // For the checkpoint interval (default: the steady clock).
    CheckpointThrottle::Clock clock;
    // Processor cores the worker count is taken from (0: those this process may run on).
    int processorCores = 0;
    // Where preview folders are made (empty: the system's temporary folder).
    std::filesystem::path temporaryFolder;
  };

  using ProgressCallback = std::function<void(const ScanProgress&)>;
  using CheckpointCallback = std::function<void(const std::vector<model::ScannedPaper>& papers, int total)>;

  ScanSessionService();
  explicit ScanSessionService(Options options);
  // Scans still running fail as cancelled; their threads are joined.
  ~ScanSessionService();
  ScanSessionService(const ScanSessionService&) = delete;
  ScanSessionService& operator=(const ScanSessionService&) = delete;

  // Reads a folder with the layout resolved for the open exam's content (side file,
  // else a key sheet of another exam found in the folder, else the content). The
  // future gives the session or fails with ScanError or ScanCancelledException.
  QFuture<ScanSession> scanFolder(ScanCancelToken& token, const model::ExamCanvasConfig& config,
                                  const std::string& folderPath, ProgressCallback onProgress,
                                  std::set<std::string> alreadyProcessedFileNames = {},
                                  CheckpointCallback onCheckpoint = {});

  // The same with a layout already resolved.
  QFuture<ScanSession> scanFolderWithLayout(ScanCancelToken& token, omr::ResolvedOmrLayout layout,
                                            const std::string& folderPath, ProgressCallback onProgress,
                                            std::set<std::string> alreadyProcessedFileNames = {},
                                            CheckpointCallback onCheckpoint = {});

  // Reads one paper again on a background thread, first turned by `rotateDegrees`
  // when that is a non-zero multiple of 90 (the call fails when the turned copy cannot
  // be written). The new paper keeps only the matched student of the old one.
  QFuture<model::ScannedPaper> reprocessPaper(const std::optional<model::AnswerKey>& answerKey,
                                              const std::string& examId, const model::ScannedPaper& paper,
                                              const std::optional<model::ScoringConfig>& scoringConfig,
                                              const model::PaperTemplate& paperTemplate,
                                              std::optional<std::string> overridePath = std::nullopt,
                                              int rotateDegrees = 0);

  // The paper with `detection` and a new score; every other field kept.
  static model::ScannedPaper rescorePaper(const std::optional<model::AnswerKey>& answerKey,
                                          const model::PaperProcessingResult& detection,
                                          const std::vector<model::EssayGradeSection>& essayGradeSections,
                                          const std::string& examId, const model::ScannedPaper& paper,
                                          const std::optional<model::ScoringConfig>& scoringConfig);

  // The layout a folder is read with for an exam's content (may read a few images).
  static omr::ResolvedOmrLayout resolveLayout(const model::ExamCanvasConfig& config,
                                              const std::string& folderPath);

private:
  Options options_;
  std::shared_ptr<ScanThreads> threads_;
  std::unique_ptr<QObject> runs_; // parent of the running scans
};

} // namespace veskar::correction
