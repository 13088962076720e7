#pragma once

#include "correction/correction_ports.h"
#include "correction/services/correction_persistence.h"
#include "correction/services/save_timer.h"
#include "correction/session_previews.h"

#include <QThreadPool>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace veskar::correction {

// Keeps correction sessions in the record store ("scan_sessions"), one record per exam
// and school, with the previews of their pages in "<cache>/scan_previews/<session id>".
//
// A save takes its snapshot on the UI thread (the shared paper list and record, no
// copy), turns it into the stored form on one save worker (previews, records, JSON)
// and writes it on the UI thread, where the record store lives. Saves are written in
// the order they were asked for, so the last one asked for is the one that stays. A save
// whose record the store holds already, but for the time of the save, writes nothing:
// the stored session keeps the time it last changed.
// Shared: saves under way keep the service alive after its controller has gone.
class CorrectionBranchPersistenceService
    : public CorrectionPersistence,
      public std::enable_shared_from_this<CorrectionBranchPersistenceService> {
public:
  static constexpr std::chrono::milliseconds kSaveDelay{600};

  struct Options {
    std::shared_ptr<SessionRecords> sessions;
    std::unique_ptr<SaveTimer> timer; // none: a timer of the event loop
    Clock clock;                      // none: the local time
    // The application's cache folder; empty: no previews are kept.
    std::filesystem::path cacheFolder;
  };

  static std::shared_ptr<CorrectionBranchPersistenceService> create(Options options);
  ~CorrectionBranchPersistenceService() override;

  QFuture<SavedRecord> persist(SaveRequest request) override;
  QFuture<Finalized> finalize(FinalizeRequest request) override;
  QFuture<SavedRecord> persistCheckpoint(std::shared_ptr<const model::SavedScanSession> session,
                                         const std::string& databaseId,
                                         std::vector<model::ScannedPaper> papers, int expectedCount) override;
  QFuture<bool> saveRecord(std::shared_ptr<const model::SavedScanSession> record,
                           const std::string& databaseId) override;
  model::SavedScanSession newSession(const std::string& databaseId, const std::string& examId,
                                     const model::SavedScanSession* previous,
                                     const std::string& folder) override;
  void schedulePersist(std::function<void()> save) override;
  void flush(std::function<void()> save) override;
  void cancelPendingSave() override;
  bool hasPendingSave() const override;
  void discardSavesUnderWay() override;
  // On the save worker, after the saves asked for so far have been made ready.
  QFuture<void> afterSavesUnderWay(std::function<void()> work) override;
  // Saves asked for and not yet written (or given up).
  bool hasSavesUnderWay() const { return !outcomes_.empty(); }

  // Writes every save under way of every service before the program ends: a closed
  // correction's last save is written on the UI thread after its worker has prepared
  // it, which needs the event loop the program is about to leave. Call on the UI
  // thread once the windows are gone.
  static void finishAllSaves();
  // Finishes once every save asked for so far, of every service, has been written (or
  // given up): a read of the stored sessions after it sees what a correction just closed
  // left. At once when none is under way. On the UI thread.
  static QFuture<void> afterAllSavesWritten();

  // "<base name of folder> · <year>-<MM>-<DD> <HH>:<mm>" in local time.
  static std::string sessionLabel(const std::string& folder, const veskar::DateTime& at);

private:
  struct Prepared;
  explicit CorrectionBranchPersistenceService(Options options);

  veskar::DateTime now() const;
  // Makes the record and its stored form on the save worker, then writes it on the UI
  // thread in ticket order; `done` hears the written record (none when not written) or the
  // failure. `made`, when given, takes the record on the worker as soon as it is made, for
  // a later save to build on. A save whose `wanted` says no when its turn to be written
  // comes is left out (done hears none).
  using Done = std::function<void(SavedRecord, std::exception_ptr)>;
  using MadeRecord = std::shared_ptr<SavedRecord>;
  void enqueue(std::string databaseId, const std::string& sessionId,
               std::function<model::SavedScanSession()> makeRecord, Done done,
               std::function<bool()> wanted = {}, MadeRecord made = nullptr);
  // The results that `make` gives, made ready on the save worker and written on the UI
  // thread in ticket order.
  void enqueueResults(std::shared_ptr<ResultRecords> records,
                      std::function<std::vector<model::ExamResultV2>()> make, Done done);
  struct Outcome;
  void enqueueJob(std::shared_ptr<Outcome> outcome, std::function<Prepared()> prepare);
  // The session save that persist() asks for, its record also given to `made` as it is
  // made and to `heard` as it is written (none: not written); none when nothing is to be
  // saved.
  std::optional<QFuture<SavedRecord>> enqueueSave(SaveRequest request, MadeRecord made,
                                                  std::function<void(SavedRecord)> heard);
  void writeReady();
  // Lets go of a stored form; the last hold of a large one is freed on the worker.
  void release(std::shared_ptr<const nlohmann::ordered_json> value);
  // Whether the store holds papers for the session.
  bool storedHoldsPapers(const std::string& databaseId, const std::string& sessionId) const;

  Options options_;
  std::shared_ptr<PreviewWrites> previewWrites_ = std::make_shared<PreviewWrites>();
  std::unique_ptr<QThreadPool> worker_;
  bool checkpointRunning_ = false;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t nextWrite_ = 0;
  std::uint64_t discardBelow_ = 0;
  std::map<std::uint64_t, std::shared_ptr<Outcome>> outcomes_;
  std::vector<std::function<void()>> whenWritten_; // run once no save is under way
};

} // namespace veskar::correction
