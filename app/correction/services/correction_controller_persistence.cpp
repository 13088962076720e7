// The controller's saving, checkpoints, finalising, deleting and reopening of a session.
#include "correction/services/correction_controller.h"

#include "core/app_logger.h"
#include "core/services/worker_pool.h"
#include "correction/correction_roster.h"
#include "correction/services/future_continuation.h"
#include "omr/layout/template_generator.h"

#include <QPointer>
#include <QPromise>

#include <filesystem>

namespace veskar::correction {
namespace fs = std::filesystem;

void CorrectionController::publish(CorrectionState next, bool save) {
  if (save) {
    ++edits_;
    unfinalizeSavedSession();
    next.finalized = false;
  }
  setState(std::move(next));
  if (save) schedulePersist();
}

void CorrectionController::unfinalizeSavedSession() {
  // A change after finalising: the session is no longer final, in memory at once and
  // in the store with the save that follows.
  if (savedSession_ && savedSession_->finalized)
    savedSession_ =
        std::make_shared<const model::SavedScanSession>(savedSession_->copyWith({.finalized = false}));
}

void CorrectionController::schedulePersist() {
  if (disposed_) return;
  persistence_->schedulePersist([guard = QPointer<CorrectionController>(this)] {
    if (guard) guard->persist();
  });
}

void CorrectionController::persistCheckpoint(std::shared_ptr<const model::SavedScanSession> session,
                                             std::vector<model::ScannedPaper> papers, int expectedCount) {
  whenFinished(
      this,
      persistence_->persistCheckpoint(std::move(session), args_.databaseId, std::move(papers), expectedCount),
      [this](QFuture<SavedRecord> done) {
        try {
          if (SavedRecord record = done.result()) keepRecord(std::move(record));
        } catch (const std::exception&) {
        }
      });
}

model::SavedScanSession CorrectionController::newSession(const std::string& folder) const {
  return persistence_->newSession(args_.databaseId, args_.exam.id, savedSession_.get(), folder);
}

QFuture<bool> CorrectionController::finalizeResults() {
  if (!savedSession_ || args_.databaseId.empty()) return QtFuture::makeReadyFuture(false);
  const veskar::DateTime at = now();
  CorrectionPersistence::FinalizeRequest request;
  request.save = saveRequest();
  request.results = services_.results;
  request.at = at;
  // The results of the papers as they are now, made on the save worker.
  request.makeResults = [papers = state_.papers, branch = savedSession_->id, school = args_.databaseId,
                         exam = args_.exam.id, at] {
    std::vector<model::ExamResultV2> results;
    results.reserve(papers.size());
    for (const model::ScannedPaper& paper : papers)
      if (!paper.isAnswerKey())
        results.push_back(model::ExamResultV2::fromScannedPaper(paper, branch, school, exam, at));
    return results;
  };
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  // The window stays live while the writes run. A save asked for meanwhile (the screen
  // closed) stores the session as final too, unless the papers changed since: a change
  // meanwhile is not in the results and leaves the session unfinished. A scan or reopen
  // started meanwhile keeps its own record.
  const std::uint64_t run = ++finalizations_;
  finalizing_ = Finalizing{at, edits_};
  const std::uint64_t editsBefore = edits_;
  const int generation = scanGeneration_;
  whenFinished(this, persistence_->finalize(std::move(request)),
               [this, promise, run, editsBefore, generation](QFuture<CorrectionPersistence::Finalized> done) {
                 if (run == finalizations_) finalizing_.reset();
                 bool ok = false;
                 try {
                   const CorrectionPersistence::Finalized finalized = done.result();
                   ok = true;
                   if (finalized.final && savedSession_ && generation == scanGeneration_) {
                     const bool changed = edits_ != editsBefore;
                     keepRecord(changed ? std::make_shared<const model::SavedScanSession>(
                                              finalized.final->copyWith({.finalized = false}))
                                        : finalized.final);
                     if (!changed && !disposed_) setState(state_.copyWith({.finalized = true}));
                   }
                 } catch (const std::exception& e) {
                   AppLogger::error(std::string("Finalizing exam results failed: ") + e.what());
                 }
                 promise->addResult(ok);
                 promise->finish();
               });
  return promise->future();
}

bool CorrectionController::deleteSavedCorrection() {
  persistence_->cancelPendingSave();
  if (savedSession_) {
    try {
      services_.sessions->deleteSession(args_.databaseId, savedSession_->id);
    } catch (const std::exception& e) {
      AppLogger::error(std::string("Deleting the saved correction failed: ") + e.what());
      return false;
    }
    // A save already under way must not bring the deleted session back.
    persistence_->discardSavesUnderWay();
  }
  savedSession_.reset();
  if (!disposed_)
    setState(state_.copyWith({.phase = CorrectionPhase::idle,
                              .papers = PaperList{},
                              .selectedIndex = 0,
                              .clearError = true,
                              .clearProgress = true}));
  return true;
}

std::optional<std::string> CorrectionController::scansDir() const {
  const auto school = activeSchool();
  if (!school || !services_.directory) return std::nullopt;
  try {
    return services_.directory->scansDirPath(school->name, args_.exam);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {

// Papers whose image is gone but lies in `scans` point there; a missing source folder
// becomes `scans`. The record itself when nothing moved.
std::shared_ptr<const model::SavedScanSession>
rebaseSavedPaths(std::shared_ptr<const model::SavedScanSession> saved,
                 const std::optional<std::string>& scans) {
  std::error_code ec;
  if (!scans || !fs::is_directory(*scans, ec)) return saved;
  bool moved = false;
  std::vector<model::SavedScannedPaper> papers;
  papers.reserve(saved->papers.size());
  for (const model::SavedScannedPaper& paper : saved->papers) {
    if (!fs::exists(paper.filePath, ec)) {
      const fs::path candidate = fs::path(*scans) / paper.fileName;
      if (!paper.fileName.empty() && fs::is_regular_file(candidate, ec)) {
        papers.push_back(paper.copyWith(candidate.string()));
        moved = true;
        continue;
      }
    }
    papers.push_back(paper);
  }
  const bool sourceMissing = !saved->sourceFolder.empty() && !fs::is_directory(saved->sourceFolder, ec);
  if (!moved && !sourceMissing) return saved;
  model::SavedScanSession::Changes changes;
  changes.papers = std::move(papers);
  if (sourceMissing) changes.sourceFolder = *scans;
  return std::make_shared<const model::SavedScanSession>(saved->copyWith(changes));
}

} // namespace

CorrectionController::ReopenedPapers
CorrectionController::readSavedPapers(std::shared_ptr<const model::SavedScanSession> saved,
                                      const std::optional<std::string>& scans,
                                      const std::vector<model::Student>& matching) {
  ReopenedPapers out;
  out.record = rebaseSavedPaths(std::move(saved), scans);
  out.papers.reserve(out.record->papers.size());
  for (const model::SavedScannedPaper& stored : out.record->papers)
    out.papers.push_back(stored.toScannedPaper(matching));
  return out;
}

bool CorrectionController::sameLayout(const model::PaperTemplate& a, const model::PaperTemplate& b) {
  return a.toJson().dump() == b.toJson().dump();
}

std::vector<model::Student>
CorrectionController::matchRoster(const std::vector<model::Student>& roster) const {
  try {
    if (!services_.students) return roster;
    return matchingList(roster, services_.students->getAll(args_.databaseId));
  } catch (const std::exception& e) {
    AppLogger::error(
        std::string(
            "Loading the school roster for barcode matching failed — falling back to the exam scope: ") +
        e.what());
    return roster;
  }
}

std::vector<model::ScannedPaper>
CorrectionController::autoAdoptScannedKey(const std::vector<model::ScannedPaper>& papers) {
  AutoAdoptedKeyResult adopted = correction::autoAdoptScannedKey(args_.config, essaySections_, answerKey_,
                                                                 scoringConfig_, papers, services_.clock);
  if (adopted.key) {
    answerKey_ = std::move(adopted.key);
    scoringConfig_ = std::move(adopted.scoringConfig);
    keyApplied_ = true;
    keyEmptied_ = false;
  }
  return std::move(adopted.papers);
}

QFuture<void> CorrectionController::disposeUnused(std::optional<correction::ScanSession> session) {
  if (!session || !session->previewDirectory) return QtFuture::makeReadyFuture();
  return runOnWorkers([session = std::move(*session)] { session.dispose(); });
}

QFuture<void> CorrectionController::disposeInBackground(std::optional<correction::ScanSession> session) {
  if (!session || !session->previewDirectory) return QtFuture::makeReadyFuture();
  // Saves asked for before may still be copying the pages' previews out of the folder.
  return persistence_->afterSavesUnderWay([session = std::move(*session)] { session.dispose(); });
}

QFuture<void> CorrectionController::reopenSavedSession(model::SavedScanSession saved) {
  return reopenSavedSession(std::make_shared<const model::SavedScanSession>(std::move(saved)));
}

QFuture<void> CorrectionController::reopenSavedSession(std::shared_ptr<const model::SavedScanSession> saved) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  if (cancelToken_) cancelToken_->cancel();
  // A reopen replaces whatever a scan still running would have shown.
  const int generation = ++scanGeneration_;
  scanning_ = true;
  std::optional<correction::ScanSession> old = std::exchange(liveSession_, std::nullopt);
  savedSession_ = saved;
  // The school's students are read here, where the stores are read; the record's
  // paths are looked up on disk and its papers made on a worker.
  std::vector<model::Student> roster = loadExpectedRoster();
  QFuture<ReopenedPapers> papers = runOnWorkers([saved, scans = scansDir(), matching = matchRoster(roster)] {
    return readSavedPapers(saved, scans, matching);
  });
  QFuture<void> disposed = disposeInBackground(std::move(old));
  whenFinished(this, disposed,
               [this, promise, generation, saved, roster = std::move(roster), papers](QFuture<void>) mutable {
                 whenFinished(this, papers,
                              [this, promise, generation, saved,
                               roster = std::move(roster)](QFuture<ReopenedPapers> done) mutable {
                                ReopenedPapers read;
                                try {
                                  read = done.takeResult();
                                } catch (const std::exception& e) {
                                  AppLogger::error(std::string("Reading the saved papers failed: ") +
                                                   e.what());
                                  read = readSavedPapers(saved, scansDir(), matchRoster(roster));
                                }
                                finishReopen(generation, saved, std::move(read), std::move(roster));
                                promise->finish();
                              });
               });
  return promise->future();
}

void CorrectionController::finishReopen(int generation,
                                        const std::shared_ptr<const model::SavedScanSession>& asked,
                                        ReopenedPapers read, std::vector<model::Student> roster) {
  if (disposed_ || generation != scanGeneration_) {
    if (generation == scanGeneration_) scanning_ = false;
    return;
  }
  // Moved pages are saved with the next save; a save that ended meanwhile keeps its record.
  if (savedSession_ == asked) savedSession_ = read.record;
  const std::shared_ptr<const model::SavedScanSession>& record = read.record;
  if (record->templ) {
    layoutChanged_ = !sameLayout(*record->templ, template_);
    template_ = *record->templ;
    essaySections_ = model::EssayGradeSection::fromTemplate(template_);
  }
  std::vector<model::ScannedPaper> papers = std::move(read.papers);

  // A stored key was applied together with its grades: both come back (else one
  // session would be scored under two grade sets).
  const bool storedKey = record->answerKey && !record->answerKey->answers.empty();
  if (record->scoringConfig && (!scoringConfig_ || storedKey)) scoringConfig_ = record->scoringConfig;
  if (storedKey) {
    answerKey_ = record->answerKey;
    if (!scoringConfig_) scoringConfig_ = omr::TemplateGenerator::generateScoringConfig(args_.config);
    keyApplied_ = true;
    keyEmptied_ = false;
  } else {
    if (record->answerKey) {
      // Stored without answers: the teacher removed the key, and it stays removed.
      answerKey_.reset();
      scoringConfig_.reset();
      keyApplied_ = false;
      keyEmptied_ = true;
    }
    papers = autoAdoptScannedKey(papers);
  }

  // A key adopted from a key sheet among the papers scored them anew: what a final
  // record says no longer holds, so it is saved again as not final.
  const bool adoptedKey = keyApplied_ && !record->answerKey;
  if (adoptedKey) unfinalizeSavedSession();
  SeatMap seats = resultsExport_->seatNumbersByStudent();
  setState(state_.copyWith({.phase = CorrectionPhase::done,
                            .papers = PaperList(std::move(papers)),
                            .selectedIndex = 0,
                            .roster = std::move(roster),
                            .finalized = adoptedKey ? std::optional<bool>(false) : std::nullopt,
                            .seatByStudentId = std::move(seats),
                            .clearError = true,
                            .clearProgress = true}));
  hasScanned_ = true;
  scanning_ = false;
  emptyListMayBeStored_ = true;
  if (adoptedKey) schedulePersist();
}

} // namespace veskar::correction
