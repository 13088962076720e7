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

  // "<base name of folder> · <year>-<MM>-<DD> <HH>:<mm>" in local time.
  static std::string sessionLabel(const std::string& folder, const veskar::DateTime& at);

private:
  struct Prepared;
  explicit CorrectionBranchPersistenceService(Options options);

  veskar::DateTime now() const;
  // Makes the record and its stored form on the save worker, then writes it on the UI
  // thread in ticket order; `done` hears the written record (none when not written) or the failure.
  using Done = std::function<void(SavedRecord, std::exception_ptr)>;
  void enqueue(std::string databaseId, const std::string& sessionId,
               std::function<model::SavedScanSession()> makeRecord, Done done);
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
  struct Outcome;
  std::map<std::uint64_t, std::shared_ptr<Outcome>> outcomes_;
};

} // namespace veskar::correction
