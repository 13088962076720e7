#pragma once

#include "correction/answer_key_builder.h"
#include "correction/correction_args.h"
#include "correction/correction_ports.h"
#include "correction/correction_state.h"
#include "correction/scan/scan_cancel_token.h"
#include "correction/scan/scan_session.h"
#include "correction/services/correction_persistence.h"
#include "correction/services/correction_scanner.h"
#include "correction/services/results_export.h"
#include "correction/tapped_bubble.h"
#include "correction/validation_report.h"
#include "model/scan/paper_template.h"
#include "model/scoring/answer_key.h"
#include "model/scoring/essay_grade_section.h"
#include "model/scoring/scoring_config.h"
#include "model/session/saved_scan_session.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veskar::correction {

// What a correction controller works with. Whatever is left empty gets its standard
// form over the application: the scan service, the record store's repositories, the
// student filter, the school registry's active school, the local time, the branch
// persistence service (previews in the application's cache folder) and ResultsExport.
// Tests hand in fakes.
struct CorrectionServices {
  std::shared_ptr<CorrectionScanner> scanner;
  std::shared_ptr<const SchoolStudents> students;
  std::shared_ptr<const ScopeStudents> scopeStudents; // none: the exam's scope gives no students
  std::shared_ptr<SessionRecords> sessions;           // none: box "scan_sessions"
  std::shared_ptr<ResultRecords> results;             // none: box "exam_results"
  std::shared_ptr<const ExamDirectory> directory;     // none: no exam folder is known
  std::shared_ptr<const SeatAssignments> seats;       // none: no seat numbers
  ActiveSchool activeSchool;
  Clock clock; // none: the local time
  // Where session previews are kept; none: the application's cache folder.
  std::optional<std::filesystem::path> cacheFolder;
  std::shared_ptr<CorrectionPersistence> persistence; // none: the branch persistence service
  // Builds the exports of a correction; none: makeDefaultResultsExport.
  std::function<std::unique_ptr<ResultsExport>(const CorrectionArgs&, std::shared_ptr<const SeatAssignments>)>
      makeResultsExport;
};

// Runs the correction of one exam for one open correction screen: holds the session's
// papers and the answer key in force, scans, links, scores and saves them, and publishes
// everything the screen draws as one immutable CorrectionState. Every change of the
// state is followed by one changed() signal; the screen reads state() and the read-only
// values below and acts only through the operations. Everything runs on the UI thread;
// asynchronous steps continue there, and after dispose() nothing is published any more.
class CorrectionController : public QObject {
  Q_OBJECT

public:
  // Construction never fails: without a usable key the controller starts without one.
  CorrectionController(CorrectionArgs args, CorrectionServices services, QObject* parent = nullptr);
  // Disposes the controller first when that has not happened yet.
  ~CorrectionController() override;

  // --- What the screens read ---
  const CorrectionState& state() const { return state_; }
  const CorrectionArgs& args() const { return args_; }
  // The recognition template the papers are read and drawn with.
  const model::PaperTemplate& paperTemplate() const { return template_; }
  const std::optional<model::AnswerKey>& answerKey() const { return answerKey_; }
  const std::optional<model::ScoringConfig>& scoringConfig() const { return scoringConfig_; }
  const std::vector<model::EssayGradeSection>& essaySections() const { return essaySections_; }
  // The stored form of this session, and the session of the last scan: a restart of
  // the correction is offered only when one of them exists.
  // (Null when there is no stored form.)
  const std::shared_ptr<const model::SavedScanSession>& savedSession() const { return savedSession_; }
  const std::optional<correction::ScanSession>& liveSession() const { return liveSession_; }
  // Papers the last incremental scan added.
  int lastAddedCount() const { return lastAddedCount_; }
  // A reopened session was read with another layout than the exam's present one.
  bool layoutChanged() const { return layoutChanged_; }
  ResultsExport& resultsExport() const { return *resultsExport_; }
  // The exam content as changed in the key and grades editor.
  const std::optional<model::ExamCanvasConfig>& editedConfig() const { return editedConfig_; }
  // The key in force was applied by the teacher, read from a key sheet or reopened,
  // rather than taken from the exam's content.
  bool keyApplied() const { return keyApplied_; }
  bool isDisposed() const { return disposed_; }

  int scannedPaperCount() const { return static_cast<int>(state_.papers.size()); }
  // The answers of the key in force; without one, the questions of the (edited) content.
  int scoredQuestionCount() const;
  // The (edited) content has no grades at all.
  bool gradesUndefined() const;
  // A delayed save waits.
  bool hasPendingSave() const;

  // The students this exam expects: the students whose sheets were printed when any of
  // them is known, else the students of the exam's scope. Failures are logged.
  std::vector<model::Student> loadExpectedRoster() const;

  // Ends the controller: cancels a running scan, drops the scan's temporary previews,
  // starts one final save (not awaited) and publishes nothing afterwards.
  void dispose();

  // --- Scanning ---
  // Every scan start and every cancel makes the results of earlier scans stale: they are
  // disposed of and never shown. Pages are read on the scan service's workers.

  // Reads the folder in place of the papers: links them to students, keeps one paper
  // per student, brings a key sheet into play, shows the result and saves at once.
  // The first scan of a session stores checkpoints while it runs.
  QFuture<void> scanFolder(const std::string& folder);
  // Reads only the files of the folder not seen yet and appends their papers (a new
  // paper of a student already present is dropped); selection and key stay.
  QFuture<void> incrementalScan(const std::string& folder);
  // scanFolder on the last scanned folder, else the stored session's folder.
  QFuture<void> rescan();
  // Stops a running scan (only while scanning); what checkpoints stored stays stored.
  void cancelScan();
  // The issues of reading the folder with the layout it would be read with (side file,
  // else the exam's content); worked out off the UI thread.
  QFuture<ValidationReport> preflightCheck(const std::string& folder) const;

  // --- Keeping the session ---

  // Saves the session, then writes one result record per paper that is not a key
  // sheet and marks the stored session finalised. False (logged) when there is no
  // stored session or school, or when writing failed.
  QFuture<bool> finalizeResults();
  // Deletes the stored session and its previews; the screen goes back to idle (the
  // key in force and the roster stay). False (logged) when the store refused.
  bool deleteSavedCorrection();
  // Shows a stored session again without reading its pages: images that moved into
  // the exam's scans folder are found there, the stored key and scores come back.
  QFuture<void> reopenSavedSession(model::SavedScanSession saved);
  QFuture<void> reopenSavedSession(std::shared_ptr<const model::SavedScanSession> saved);

  // --- The answer key ---
  // Every key change scores the papers anew (failed pages aside), publishes once and
  // starts the delayed save; the template never changes here.

  // Makes the key the key in force (applied). A key without answers removes the key:
  // a scanned key sheet among the papers then becomes the key at once.
  void applyAnswerKey(model::AnswerKey key);
  // With a pending conflict: drops it and applies its scanned key.
  void adoptScannedKeyConflict();
  // With a pending conflict: drops it; the key in force stays.
  void dismissKeyConflict();
  // Marks paper `index` as the only key sheet and applies the key read from it; false
  // (nothing changed) for an index outside the list, a failed page or one without marks.
  bool designateAsKey(int index);
  // Removes every key-sheet mark; the key in force stays.
  void clearDesignatedKey();
  // The first designated paper, else the first key sheet read with answers; nullptr
  // when none. Valid while the current state lives.
  const model::ScannedPaper* activeKeyPaper() const;
  // Makes the label the only correct option of every question with that number (in
  // all sections); nothing without a key or for a number the key lacks.
  void setKeyAnswerForQuestion(std::int64_t questionNumber, const std::string& optionLabel);
  // The key the scanned key sheet gives, its version one above the key in force;
  // nothing is applied.
  std::optional<model::AnswerKey> keyFromScannedSheet() const;
  // The key in force as the key editor's selections.
  KeySelections currentKeySelections() const;
  // The content the key and grades editor opens: the edited one, else the exam's with
  // the key in force written into its stored key.
  model::ExamCanvasConfig effectiveEditorConfig() const;
  // Takes over a content edited in the key and grades editor: its grades and its key.
  void applyEditedConfig(model::ExamCanvasConfig config);

  // --- Editing the papers ---
  // Operations on an index outside the list change nothing and publish nothing.

  void selectPaper(int index);
  // Selects the next paper after the selected one (the selected one last) that needs
  // attention; false when none does.
  bool selectNextNeedingAttention();
  // Leaving edit mode stamps the shown paper as reviewed and saves.
  void toggleEditMode();
  // The tap on a bubble of the selected paper: the answer changes by hand and the paper
  // is scored again; a reviewed paper's review time is renewed.
  void applyBubbleEdit(const TappedBubble& tapped);
  // Links the paper to the student, unlinking the student (by id or academic number)
  // from every other paper.
  void linkStudentToPaper(int index, const model::Student& student);
  void markReviewed(int index);
  // A blank note removes the note.
  void setPaperNote(int index, const std::string& text);
  // Removes the paper from the session (its image stays on disk).
  void deletePaper(int index);
  // Read a page again in the background (turned by a multiple of 90 degrees, as it
  // is, or from a replacement image). The new reading keeps the paper's student, note,
  // marks and key mark but not its review time. False when refused, when the reading
  // failed (logged) or when the paper was deleted meanwhile.
  QFuture<bool> rotatePaper(int index, int degrees);
  QFuture<bool> reprocessPaper(int index);
  QFuture<bool> rescanPaperWithFile(int index, const std::string& path);

signals:
  void changed();

private:
  // The key the exam's content holds, by printed question number; none when it gives no answer.
  static std::optional<model::AnswerKey> buildAnswerKey(const model::ExamCanvasConfig& config);

  void setState(CorrectionState next);
  void notify();
  veskar::DateTime now() const;
  std::optional<std::string> resolveDefaultDir() const;
  std::optional<store::DatabaseModel> activeSchool() const;
  const model::ExamCanvasConfig& currentConfig() const {
    return editedConfig_ ? *editedConfig_ : args_.config;
  }

  // Saves now through the persistence service; the saved record becomes savedSession.
  QFuture<SavedRecord> persist();
  CorrectionPersistence::SaveRequest saveRequest() const;
  // The record becomes savedSession; the one it replaces is freed off the UI thread.
  void keepRecord(SavedRecord record);
  // Publishes the state; with `save`, a finalised session becomes unfinalised in the
  // same change and the delayed save is (re)started.
  void publish(CorrectionState next, bool save);
  void unfinalizeSavedSession();
  void schedulePersist();
  void persistCheckpoint(std::shared_ptr<const model::SavedScanSession> session,
                         std::vector<model::ScannedPaper> papers, int expectedCount);
  model::SavedScanSession newSession(const std::string& folder) const;
  // A saved record made ready to show, off the UI thread: papers whose image is gone
  // but lies in the exam's scans folder point there, a missing source folder becomes
  // the scans folder (both saved with the next save), and its papers are made, their
  // barcodes matched in `matching`.
  struct ReopenedPapers {
    std::shared_ptr<const model::SavedScanSession> record;
    std::vector<model::ScannedPaper> papers;
  };
  static ReopenedPapers readSavedPapers(std::shared_ptr<const model::SavedScanSession> saved,
                                        const std::optional<std::string>& scans,
                                        const std::vector<model::Student>& matching);
  static bool sameLayout(const model::PaperTemplate& a, const model::PaperTemplate& b);
  std::optional<std::string> scansDir() const;
  void finishReopen(int generation, const std::shared_ptr<const model::SavedScanSession>& asked,
                    ReopenedPapers read, std::vector<model::Student> roster);
  // The roster followed by the rest of the school, the order barcodes are matched in.
  std::vector<model::Student> matchRoster(const std::vector<model::Student>& roster) const;
  // Without a key in force: the key of a scanned key sheet, applied, every paper scored with it.
  std::vector<model::ScannedPaper> autoAdoptScannedKey(const std::vector<model::ScannedPaper>& papers);
  bool isCurrent(int generation) const { return !disposed_ && generation == scanGeneration_; }
  std::shared_ptr<correction::ScanCancelToken> newCancelToken();
  void adoptScanLayout(const correction::ScanSession& session);
  void finishFullScan(int generation, const std::string& folder, correction::ScanSession session);
  void finishIncrementalScan(int generation, PaperList before, correction::ScanSession session);
  // A failed scan: silent when cancelled, else logged and, when still current, shown.
  void scanFailed(int generation, std::exception_ptr error, const char* logText);
  void publishKey(CorrectionState base, std::optional<model::AnswerKey> key);
  // Stored key indices ("<sectionId>-<index>") overlaid with the selections.
  model::ContentAnswerKey answerKeyIndexMap(const KeySelections& selections) const;
  KeySelections selectionsFromConfig(const model::ExamCanvasConfig& config) const;
  std::optional<std::int64_t> keyVersion() const;
  bool validIndex(int index) const { return index >= 0 && index < static_cast<int>(state_.papers.size()); }
  void replacePaper(int index, model::ScannedPaper paper, bool save);
  QFuture<bool> reread(int index, std::optional<std::string> overridePath, int degrees, std::string failure);
  // The new reading in place of the paper with the old one's image path; false when
  // that paper is gone.
  bool swapDetection(const model::ScannedPaper& old, model::ScannedPaper fresh);
  // Deletes a scan's temporary previews on a background thread, after the saves asked
  // for so far (they may copy previews out of it).
  QFuture<void> disposeInBackground(std::optional<correction::ScanSession> session);
  // The same for a scan none of whose papers was shown or saved: at once.
  static QFuture<void> disposeUnused(std::optional<correction::ScanSession> session);

  CorrectionArgs args_;
  CorrectionServices services_;
  CorrectionState state_;
  bool disposed_ = false;

  std::unique_ptr<ResultsExport> resultsExport_;
  std::shared_ptr<CorrectionPersistence> persistence_;
  model::PaperTemplate template_;
  std::optional<model::AnswerKey> answerKey_;
  std::optional<model::ScoringConfig> scoringConfig_;
  std::vector<model::EssayGradeSection> essaySections_;
  std::shared_ptr<const model::SavedScanSession> savedSession_;
  std::optional<correction::ScanSession> liveSession_;
  int scanGeneration_ = 0;
  std::shared_ptr<correction::ScanCancelToken> cancelToken_;
  bool hasScanned_ = false;
  bool scanning_ = false;
  int lastAddedCount_ = 0;
  std::optional<model::ExamCanvasConfig> editedConfig_;
  bool keyApplied_ = false;
  bool layoutChanged_ = false;
  // A scan or reopen finished since the last full scan started: only then may an empty
  // paper list replace stored papers (a cancelled full scan keeps what was stored).
  bool emptyListMayBeStored_ = false;
  // The teacher emptied the applied key: the next save stores a key without answers.
  bool keyEmptied_ = false;
  // Changes that start the delayed save, counted: a finalisation tells whether the papers
  // changed while its writes ran.
  std::uint64_t edits_ = 0;
  // The finalisation whose writes run: when it was asked for, and the changes counted then.
  struct Finalizing {
    veskar::DateTime at;
    std::uint64_t edits = 0;
  };
  std::optional<Finalizing> finalizing_;
  std::uint64_t finalizations_ = 0;
};

// A controller for the arguments over the given services.
std::unique_ptr<CorrectionController> createCorrectionController(const CorrectionServices& services,
                                                                 CorrectionArgs args);

} // namespace veskar::correction
