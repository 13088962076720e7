// The controller's scans: full and incremental folder scans, restart, cancel and the
// scan preflight.
#include "correction/services/correction_controller.h"

#include "core/app_logger.h"
#include "core/services/worker_pool.h"
#include "correction/correction_roster.h"
#include "correction/exam_validator.h"
#include "correction/scan/scan_errors.h"
#include "correction/scan_failure_message.h"
#include "correction/services/future_continuation.h"
#include "omr/layout/omr_layout_resolver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>

#include <set>
#include <unordered_set>

namespace veskar::correction {
namespace {

using VoidPromise = std::shared_ptr<QPromise<void>>;

// The caller hands out the future of this promise and must finish it on each way out, the stale
// and failed ones included, or whoever waits on that future never goes on.
VoidPromise startedPromise() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  return promise;
}

// The outcome of a scan reaches the UI thread even when the controller is gone, so
// that a late session is disposed of (its previews deleted) instead of left behind.
template <typename F>
void whenScanFinished(QFuture<correction::ScanSession> scan, F then) {
  // The context object here is the application, not the controller, so `then` also runs after the
  // controller has been destroyed and has to check its own guard before touching it.
  whenFinished(QCoreApplication::instance(), std::move(scan), std::move(then));
}

} // namespace

// The earlier token is cancelled before it is replaced, because afterwards nothing here could
// reach the scan that still runs on it.
std::shared_ptr<correction::ScanCancelToken> CorrectionController::newCancelToken() {
  if (cancelToken_) cancelToken_->cancel();
  cancelToken_ = std::make_shared<correction::ScanCancelToken>();
  return cancelToken_;
}

// The template always comes from the scan, but a key that was applied stays in force together with
// its scoring config. The template must be set first, since the essay sections are derived from it
// when the session brings none.
void CorrectionController::adoptScanLayout(const correction::ScanSession& session) {
  template_ = session.paperTemplate;
  if (!keyApplied_) {
    answerKey_ = session.answerKey;
    scoringConfig_ = session.scoringConfig;
  }
  essaySections_ = session.essayGradeSections.empty() ? model::EssayGradeSection::fromTemplate(template_)
                                                      : session.essayGradeSections;
}

// Must be called with a caught exception: it is thrown again here to tell a cancel from a real
// failure. A failure is logged even when its scan is stale, but only the current scan may change
// the state.
void CorrectionController::scanFailed(int generation, std::exception_ptr error, const char* logText) {
  try {
    std::rethrow_exception(error);
  } catch (const correction::ScanCancelledException&) {
    // Cancelled: cancelScan (or whoever cancelled) has set the phase.
    if (isCurrent(generation)) scanning_ = false;
  } catch (const std::exception& e) {
    AppLogger::error(std::string(logText) + ": " + e.what());
    if (!isCurrent(generation)) return;
    scanning_ = false;
    setState(state_.copyWith({.phase = CorrectionPhase::error,
                              .error = friendlyScanError(e),
                              .errorDetails = std::string(e.what()),
                              .clearProgress = true}));
  }
}

// Runs in steps: clear the list, wait until the previous session's previews are deleted, scan,
// take over the result in finishFullScan, save. The returned future carries no error; after a
// failure or a cancel it finishes too, and the outcome is read from the state.
QFuture<void> CorrectionController::scanFolder(const std::string& folder) {
  VoidPromise promise = startedPromise();
  const int generation = ++scanGeneration_;
  scanning_ = true;
  auto token = newCancelToken();
  // The papers are cleared now: until this scan finishes an empty list never replaces
  // what was stored, even when it is cancelled.
  emptyListMayBeStored_ = false;
  // Checkpoints are written only when no papers are stored yet. When a session with papers is
  // scanned again, its record stays as it is until the scan has finished, so a partial list does
  // not replace a complete one.
  const bool firstScan = !savedSession_ || savedSession_->papers.empty();
  if (firstScan) {
    model::SavedScanSession fresh = newSession(folder);
    fresh.inProgress = true;
    savedSession_ = std::make_shared<const model::SavedScanSession>(std::move(fresh));
  }
  // From here until finishFullScan there is no live session, so rescan takes its folder from the
  // saved session.
  std::optional<correction::ScanSession> previous = std::exchange(liveSession_, std::nullopt);
  setState(state_.copyWith({.phase = CorrectionPhase::scanning,
                            .papers = PaperList{},
                            .selectedIndex = 0,
                            .clearError = true,
                            .clearProgress = true,
                            .clearKeyConflict = true}));

  whenFinished(
      this, disposeInBackground(std::move(previous)),
      [this, promise, generation, folder, firstScan, token](QFuture<void>) {
        // A cancel or another scan may have come while the old previews were being deleted. The
        // scanner is then not started at all.
        if (!isCurrent(generation)) {
          promise->finish();
          return;
        }
        const QPointer<CorrectionController> guard(this);
        auto onProgress = [guard, generation](const correction::ScanProgress& progress) {
          if (guard && guard->isCurrent(generation))
            guard->setState(guard->state_.copyWith({.progress = progress}));
        };
        CorrectionScanner::CheckpointCallback onCheckpoint;
        if (firstScan)
          onCheckpoint = [guard, generation](const std::vector<model::ScannedPaper>& papers, int total) {
            // deleteSavedCorrection drops the record without raising the generation, so a current
            // scan can still find no session to write a checkpoint for.
            if (guard && guard->isCurrent(generation) && guard->savedSession_)
              guard->persistCheckpoint(guard->savedSession_, papers, total);
          };
        QFuture<correction::ScanSession> scan = services_.scanner->scanFolder(
            *token, args_.config, folder, onProgress, {}, std::move(onCheckpoint));
        whenScanFinished(scan, [guard, promise, generation, folder](QFuture<correction::ScanSession> done) {
          try {
            // takeResult throws again what the worker threw, which is how failed and cancelled
            // scans reach the catch below.
            correction::ScanSession session = done.takeResult();
            if (!guard || !guard->isCurrent(generation)) {
              (void)disposeUnused(std::move(session));
              promise->finish();
              return;
            }
            guard->finishFullScan(generation, folder, std::move(session));
            // The future finishes after this save has ended, not as soon as the papers are shown.
            whenFinished(guard.data(), guard->persist(), [promise](auto) { promise->finish(); });
          } catch (...) {
            if (guard) guard->scanFailed(generation, std::current_exception(), "Correction scan failed");
            promise->finish();
          }
        });
      });
  return promise->future();
}

// The layout is adopted first because the scoring below reads the key, scoring config and essay
// sections it sets. The papers are then linked to students, scored by whichever key case holds,
// and published in a single state change.
void CorrectionController::finishFullScan(int generation, const std::string& folder,
                                          correction::ScanSession session) {
  liveSession_ = session;
  adoptScanLayout(session);
  std::vector<model::Student> roster = loadExpectedRoster();
  std::vector<model::ScannedPaper> papers =
      dedupSameStudentPapers(linkPapersToStudents(session.papers, matchRoster(roster)));

  std::optional<KeyConflict> conflict;
  // adoptScanLayout kept the applied key, but the scanner was given only the exam config, so the
  // papers have to be scored again with that key.
  if (keyApplied_ && answerKey_) {
    papers = rescoreAll(essaySections_, args_.config.examId, answerKey_, papers, scoringConfig_);
  } else if (!answerKey_) {
    papers = autoAdoptScannedKey(papers);
  } else {
    // A key in force that the teacher did not apply: a key sheet that disagrees waits
    // for the teacher's choice, nothing is scored anew.
    conflict = detectKeyConflict(args_.config, answerKey_, papers, services_.clock);
  }
  if (!isCurrent(generation)) return;

  // newSession is handed the present savedSession_, so the old record must still be in place when
  // this one is built.
  savedSession_ = std::make_shared<const model::SavedScanSession>(newSession(folder));
  layoutChanged_ = false;
  SeatMap seats = resultsExport_->seatNumbersByStudent();
  CorrectionState::Changes changes{.phase = CorrectionPhase::done,
                                   .papers = PaperList(std::move(papers)),
                                   .selectedIndex = 0,
                                   .roster = std::move(roster),
                                   .seatByStudentId = std::move(seats),
                                   .clearProgress = true};
  if (conflict)
    changes.pendingKeyConflict = std::move(conflict);
  else
    changes.clearKeyConflict = true;
  setState(state_.copyWith(changes));
  hasScanned_ = true;
  scanning_ = false;
  // After a complete scan an empty list is a real result and may replace what was stored.
  emptyListMayBeStored_ = true;
}

// Adds only the new pages of a folder. The shown papers and the live session stay until the result
// is in, so a failed or cancelled run loses none of them. No checkpoints are written.
QFuture<void> CorrectionController::incrementalScan(const std::string& folder) {
  VoidPromise promise = startedPromise();
  const int generation = ++scanGeneration_;
  scanning_ = true;
  auto token = newCancelToken();
  const PaperList before = state_.papers;
  std::set<std::string> known;
  for (const model::ScannedPaper& paper : before)
    known.insert(paper.fileName);
  setState(state_.copyWith({.phase = CorrectionPhase::scanning, .clearError = true, .clearProgress = true}));

  const QPointer<CorrectionController> guard(this);
  auto onProgress = [guard, generation](const correction::ScanProgress& progress) {
    if (guard && guard->isCurrent(generation))
      guard->setState(guard->state_.copyWith({.progress = progress}));
  };
  QFuture<correction::ScanSession> scan =
      services_.scanner->scanFolder(*token, args_.config, folder, onProgress, std::move(known), {});
  whenScanFinished(scan, [guard, promise, generation, before](QFuture<correction::ScanSession> done) {
    try {
      correction::ScanSession session = done.takeResult();
      if (!guard || !guard->isCurrent(generation)) {
        (void)disposeUnused(std::move(session));
        promise->finish();
        return;
      }
      guard->finishIncrementalScan(generation, before, std::move(session));
      whenFinished(guard.data(), guard->persist(), [promise](auto) { promise->finish(); });
    } catch (...) {
      if (guard)
        guard->scanFailed(generation, std::current_exception(), "Incremental correction scan failed");
      promise->finish();
    }
  });
  return promise->future();
}

// Merges new papers into the list as it was at the start. Template, key and saved record are left
// as they are; the key a scan session brings is not used here.
void CorrectionController::finishIncrementalScan(int generation, PaperList before,
                                                 correction::ScanSession session) {
  std::vector<model::Student> roster = state_.roster.empty() ? loadExpectedRoster() : state_.roster;
  std::vector<model::ScannedPaper> fresh = linkPapersToStudents(session.papers, matchRoster(roster));
  if (answerKey_) fresh = rescoreAll(essaySections_, args_.config.examId, answerKey_, fresh, scoringConfig_);

  std::unordered_set<std::string> knownNames, knownStudents;
  for (const model::ScannedPaper& paper : before) {
    knownNames.insert(paper.fileName);
    if (auto key = paperStudentKey(paper)) knownStudents.insert(*key);
  }
  std::vector<model::ScannedPaper> added;
  // Example: the list holds a.png of student 7, and the scan brings a.png, b.png of student 7 and
  // c.png of student 9. The first is dropped by name, the second by student, and one paper is
  // added. A paper without a student key is checked by name only.
  for (model::ScannedPaper& paper : fresh) {
    if (knownNames.contains(paper.fileName)) continue;
    // A student who already has a paper keeps it, even when the new one is better.
    if (auto key = paperStudentKey(paper); key && knownStudents.contains(*key)) continue;
    added.push_back(std::move(paper));
  }
  // The loop compares with the old papers only, so two new pages of one student both get through
  // it and are settled here.
  added = dedupSameStudentPapers(added);
  if (!isCurrent(generation)) return;

  (void)disposeInBackground(std::exchange(liveSession_, std::move(session)));
  // New papers go to the end, so the selected index, which is not reset here, still points to the
  // same paper.
  std::vector<model::ScannedPaper> papers = before;
  lastAddedCount_ = static_cast<int>(added.size());
  for (model::ScannedPaper& paper : added)
    papers.push_back(std::move(paper));
  setState(state_.copyWith({.phase = CorrectionPhase::done,
                            .papers = PaperList(std::move(papers)),
                            .roster = std::move(roster),
                            .clearProgress = true}));
  hasScanned_ = true;
  scanning_ = false;
  emptyListMayBeStored_ = true;
}

// A full scan of the same folder, which clears the list first. Without a known folder nothing
// happens and the future is already finished.
QFuture<void> CorrectionController::rescan() {
  std::string folder;
  if (liveSession_)
    folder = liveSession_->folderPath;
  else if (savedSession_)
    folder = savedSession_->sourceFolder;
  if (folder.empty()) return QtFuture::makeReadyFuture();
  return scanFolder(folder);
}

void CorrectionController::cancelScan() {
  if (state_.phase != CorrectionPhase::scanning) return;
  if (cancelToken_) cancelToken_->cancel();
  // Makes the running scan stale, so its late result is disposed of and its exception leaves the
  // state set below alone.
  ++scanGeneration_;
  scanning_ = false;
  // A cancelled incremental scan still has its papers and goes back to done; a full scan cleared
  // its list at the start and goes to idle.
  setState(state_.copyWith(
      {.phase = state_.hasPapers() ? CorrectionPhase::done : CorrectionPhase::idle, .clearProgress = true}));
}

// Resolves the layout for the folder and validates it without scanning. Config and folder are
// copied into the task, so the worker does not touch the controller.
QFuture<ValidationReport> CorrectionController::preflightCheck(const std::string& folder) const {
  return runOnWorkers([config = args_.config, folder] {
    const omr::ResolvedOmrLayout layout = omr::OmrLayoutResolver().resolve(config, folder);
    return ExamValidator::validateForScan(layout.answerKey, config, layout.paperTemplate);
  });
}

} // namespace veskar::correction
