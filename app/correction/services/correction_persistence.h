#pragma once

#include "core/services/worker_pool.h"

#include "correction/correction_ports.h"
#include "correction/correction_state.h"
#include "model/scan/paper_template.h"
#include "model/scan/scanned_paper.h"
#include "model/scoring/answer_key.h"
#include "model/scoring/scoring_config.h"
#include "model/session/saved_scan_session.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veskar::correction {

// A stored session as a save wrote it, shared (a large record is never copied); null
// when nothing was saved.
using SavedRecord = std::shared_ptr<const model::SavedScanSession>;

// How a correction session is kept in the record store: whole saves, checkpoints of a
// running scan and the delayed save after edits. Saves finish in the order they were
// asked for, so the last one asked for is the one stored.
class CorrectionPersistence {
public:
  // What one save stores.
  struct SaveRequest {
    std::optional<model::AnswerKey> key; // stored only when keyApplied
    // The record saved over (shared: the snapshot copies nothing); none: nothing is saved.
    std::shared_ptr<const model::SavedScanSession> session;
    std::string databaseId;
    bool keyApplied = false;
    bool scanning = false;     // a scan runs now
    PaperList papers;          // the papers as they are now
    bool scanFinished = false; // an empty list may replace stored papers
    std::optional<model::ScoringConfig> scoringConfig;
    model::PaperTemplate paperTemplate;
    // A finalisation of these papers is being written: the session is stored as final at
    // that time. None: its finalised flag stays as the record has it.
    std::optional<veskar::DateTime> finalizedAt;
  };

  // What finalising writes: the session saved as `save` asks, the results `makeResults`
  // gives (made on a worker) into `results`, then the session marked final at `at`.
  struct FinalizeRequest {
    SaveRequest save;
    std::shared_ptr<ResultRecords> results;
    std::function<std::vector<model::ExamResultV2>()> makeResults;
    veskar::DateTime at;
  };
  struct Finalized {
    SavedRecord saved; // the session as its save wrote it; null when nothing was saved
    SavedRecord final; // the session stored as final
  };

  virtual ~CorrectionPersistence() = default;

  // Saves now; gives the saved record, or none when nothing was saved.
  virtual QFuture<SavedRecord> persist(SaveRequest request) = 0;
  // Saves the papers of a running scan (marked in progress, with the expected count);
  // none when skipped or failed.
  virtual QFuture<SavedRecord> persistCheckpoint(std::shared_ptr<const model::SavedScanSession> session,
                                                 const std::string& databaseId,
                                                 std::vector<model::ScannedPaper> papers,
                                                 int expectedCount) = 0;
  // Saves the session, writes the results and stores the session marked final, in this
  // order, each write after the one before it: the session marked final is the one the
  // save made (the request's session when nothing was saved). A failure of the results or
  // of the final session fails the future, and nothing after it is written; a failed save
  // is logged and the rest goes on.
  virtual QFuture<Finalized> finalize(FinalizeRequest request) = 0;
  // Stores the record as it is; true when written, false when the save was discarded.
  // A store failure fails the future.
  virtual QFuture<bool> saveRecord(std::shared_ptr<const model::SavedScanSession> record,
                                   const std::string& databaseId) = 0;
  // A new record for a scan of `folder` (not saved); `previous` (may be null) gives its
  // creation time.
  virtual model::SavedScanSession newSession(const std::string& databaseId, const std::string& examId,
                                             const model::SavedScanSession* previous,
                                             const std::string& folder) = 0;
  // Runs `save` 600 ms after the last call.
  virtual void schedulePersist(std::function<void()> save) = 0;
  // Cancels a waiting delayed save and runs `save` now.
  virtual void flush(std::function<void()> save) = 0;
  virtual void cancelPendingSave() = 0;
  virtual bool hasPendingSave() const = 0;
  // Saves already under way are not written (the stored session is being deleted).
  virtual void discardSavesUnderWay() = 0;
  // Runs `work` on a worker once every save asked for so far has been made ready (its
  // previews copied out of the scan's own folder): what removes that folder runs here.
  virtual QFuture<void> afterSavesUnderWay(std::function<void()> work) {
    return runOnWorkers(std::move(work));
  }
};

} // namespace veskar::correction
