#include "correction/services/correction_branch_persistence_service.h"

#include "core/app_logger.h"
#include "core/gcc_string_warnings.h"
#include "core/services/worker_pool.h"
#include "correction/services/future_continuation.h"
#include "model/session/session_json.h"
#include "store/box/box_value_codec.h"
#include "store/session/scan_session_repository_impl.h"

#include <QCoreApplication>
#include <QPromise>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace veskar::correction {
namespace {

using Record = SavedRecord;

QFuture<Record> none() {
  return QtFuture::makeReadyFuture(Record());
}

// The session's preview folder; none (with a warning) when its id is not one plain
// folder name, so that nothing is ever written outside the preview cache.
std::optional<std::filesystem::path> previewFolder(const std::filesystem::path& cache,
                                                   const std::string& id) {
  if (cache.empty()) return std::nullopt;
  auto folder = store::ScanSessionRepositoryImpl::previewFolderFor(cache, id);
  if (!folder) AppLogger::warning("Session previews not kept: \"" + id + "\" is not a plain folder name");
  return folder;
}

// The record's stored form equals the stored one but for the time of the save: entry by
// entry, in order, every value stored alike.
bool sameButForItsTime(const nlohmann::ordered_json& made, const nlohmann::ordered_json& stored) {
  using Object = nlohmann::ordered_json::object_t;
  if (!made.is_object() || !stored.is_object() || made.size() != stored.size()) return false;
  const Object& a = made.get_ref<const Object&>();
  const Object& b = stored.get_ref<const Object&>();
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first) return false;
    if (i->first != "updatedAt" && !store::box_value::sameValue(i->second, j->second)) return false;
  }
  return true;
}

std::string twoDigits(int value) {
  VESKAR_GCC12_STRING_COPY_BEGIN
  return (value < 10 ? "0" : "") + std::to_string(value);
  VESKAR_GCC12_STRING_COPY_END
}

} // namespace

// What the save worker made of one save: the record and its write, ready for the store;
// or, for a record the store holds already but for the time of the save, no write and
// the stored form it was found equal to; or, for the results of a class, their write.
struct CorrectionBranchPersistenceService::Prepared {
  model::SavedScanSession record;
  std::unique_ptr<SessionRecords::PreparedSave> write;
  std::shared_ptr<const nlohmann::ordered_json> storedAlike;
  std::unique_ptr<ResultRecords::PreparedWrite> results;
};

struct CorrectionBranchPersistenceService::Outcome {
  std::string databaseId;
  bool ready = false;
  std::optional<Prepared> prepared;
  std::exception_ptr error;
  std::shared_ptr<ResultRecords> resultRecords; // the results' write goes there
  std::function<bool()> wanted;                 // none: always written
  CorrectionBranchPersistenceService::Done done;
};

namespace {

// Every service made, so the program's end can write what they still hold.
std::mutex& liveServicesMutex() {
  static std::mutex m;
  return m;
}

std::vector<std::weak_ptr<CorrectionBranchPersistenceService>>& liveServices() {
  static std::vector<std::weak_ptr<CorrectionBranchPersistenceService>> services;
  return services;
}

} // namespace

std::shared_ptr<CorrectionBranchPersistenceService>
CorrectionBranchPersistenceService::create(Options options) {
  std::shared_ptr<CorrectionBranchPersistenceService> service(
      new CorrectionBranchPersistenceService(std::move(options)));
  const std::lock_guard lock(liveServicesMutex());
  auto& services = liveServices();
  std::erase_if(services, [](const auto& s) { return s.expired(); });
  services.push_back(service);
  return service;
}

void CorrectionBranchPersistenceService::finishAllSaves() {
  // Each round writes what the workers finished; a save whose continuation never
  // arrives must not keep the program from ending.
  for (int round = 0; round < 1000; ++round) {
    std::vector<std::shared_ptr<CorrectionBranchPersistenceService>> busy;
    {
      const std::lock_guard lock(liveServicesMutex());
      for (const auto& weak : liveServices())
        if (auto service = weak.lock(); service && service->hasSavesUnderWay()) busy.push_back(service);
    }
    if (busy.empty()) return;
    // Prepared saves are written by the continuations the event loop delivers.
    for (const auto& service : busy)
      service->worker_->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

QFuture<void> CorrectionBranchPersistenceService::afterAllSavesWritten() {
  std::vector<std::shared_ptr<CorrectionBranchPersistenceService>> busy;
  {
    const std::lock_guard lock(liveServicesMutex());
    for (const auto& weak : liveServices())
      if (auto service = weak.lock(); service && service->hasSavesUnderWay()) busy.push_back(service);
  }
  if (busy.empty()) return QtFuture::makeReadyFuture();
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  auto left = std::make_shared<std::size_t>(busy.size());
  for (const auto& service : busy)
    service->whenWritten_.push_back([promise, left] {
      if (--*left == 0) promise->finish();
    });
  return promise->future();
}

CorrectionBranchPersistenceService::CorrectionBranchPersistenceService(Options options)
    : options_(std::move(options)), worker_(std::make_unique<QThreadPool>()) {
  if (!options_.timer) options_.timer = makeQtSaveTimer();
  // One worker: saves are prepared one after the other, in the order asked.
  worker_->setMaxThreadCount(1);
  worker_->setExpiryTimeout(-1);
}

CorrectionBranchPersistenceService::~CorrectionBranchPersistenceService() {
  worker_->waitForDone();
}

veskar::DateTime CorrectionBranchPersistenceService::now() const {
  return options_.clock ? options_.clock() : veskar::DateTime::now();
}

void CorrectionBranchPersistenceService::enqueueJob(std::shared_ptr<Outcome> outcome,
                                                    std::function<Prepared()> prepare) {
  outcomes_[nextTicket_++] = outcome;
  QFuture<Prepared> prepared =
      runOnPool(*worker_, [prepare = std::move(prepare)](QPromise<Prepared>& promise) {
        try {
          promise.addResult(prepare());
        } catch (...) {
          promise.setException(std::current_exception());
        }
      });
  whenFinished(QCoreApplication::instance(), prepared,
               [self = shared_from_this(), outcome](QFuture<Prepared> finished) {
                 try {
                   outcome->prepared.emplace(finished.takeResult());
                 } catch (...) {
                   outcome->error = std::current_exception();
                 }
                 outcome->ready = true;
                 self->writeReady();
               });
}

void CorrectionBranchPersistenceService::enqueue(std::string databaseId, const std::string& sessionId,
                                                 std::function<model::SavedScanSession()> makeRecord,
                                                 Done done, std::function<bool()> wanted, MadeRecord made) {
  auto outcome = std::make_shared<Outcome>();
  outcome->databaseId = databaseId;
  outcome->done = std::move(done);
  outcome->wanted = std::move(wanted);
  // The store's part that may run on the worker, asked for here on the UI thread, and
  // the session as stored now: a save that changes nothing but its time writes nothing.
  SessionRecords::Preparer preparer;
  std::shared_ptr<const nlohmann::ordered_json> stored;
  try {
    preparer = options_.sessions->preparer();
    stored = options_.sessions->stored(databaseId, sessionId);
  } catch (const std::exception&) {
    preparer = options_.sessions->SessionRecords::preparer(); // the store is not open: fails at the write
  }
  enqueueJob(outcome,
             [makeRecord = std::move(makeRecord), preparer = std::move(preparer), stored = std::move(stored),
              databaseId = std::move(databaseId), made = std::move(made)]() mutable {
               Prepared p{makeRecord(), nullptr, nullptr, nullptr};
               nlohmann::ordered_json json = p.record.toJson();
               if (stored && sameButForItsTime(json, *stored)) {
                 // The record keeps the time it was stored with, as a reopened one would.
                 p.record.updatedAt = model::session_json::requiredTime(*stored, "updatedAt");
                 p.storedAlike = std::move(stored);
               } else {
                 stored.reset();
                 p.write = preparer(databaseId, p.record.id, std::move(json));
               }
               if (made) *made = std::make_shared<const model::SavedScanSession>(p.record);
               return p;
             });
}

void CorrectionBranchPersistenceService::enqueueResults(
    std::shared_ptr<ResultRecords> records, std::function<std::vector<model::ExamResultV2>()> make,
    Done done) {
  auto outcome = std::make_shared<Outcome>();
  outcome->done = std::move(done);
  outcome->resultRecords = records;
  enqueueJob(outcome, [make = std::move(make), preparer = records->preparer()] {
    Prepared p;
    p.results = preparer(make());
    return p;
  });
}

QFuture<void> CorrectionBranchPersistenceService::afterSavesUnderWay(std::function<void()> work) {
  // The worker runs one job at a time, in the order asked.
  return runOnPool(*worker_, std::move(work));
}

void CorrectionBranchPersistenceService::writeReady() {
  for (auto it = outcomes_.find(nextWrite_); it != outcomes_.end() && it->second->ready;
       it = outcomes_.find(nextWrite_)) {
    const std::shared_ptr<Outcome> outcome = it->second;
    outcomes_.erase(it);
    // Discarding stops the sessions' saves (the stored session is being deleted), not the
    // results a finalisation asked for.
    const bool belowDiscard = nextWrite_++ < discardBelow_;
    const bool discarded =
        (belowDiscard && !outcome->resultRecords) || (outcome->wanted && !outcome->wanted());
    Record written;
    std::exception_ptr error = outcome->error;
    if (!discarded && !error && outcome->resultRecords) {
      try {
        for (auto& replaced : outcome->resultRecords->commit(std::move(outcome->prepared->results)))
          release(std::move(replaced));
      } catch (...) {
        error = std::current_exception();
      }
    } else if (!discarded && !error) {
      try {
        Prepared& p = *outcome->prepared;
        std::shared_ptr<const nlohmann::ordered_json> replaced;
        if (!p.storedAlike) {
          replaced = options_.sessions->commit(std::move(p.write));
        } else if (options_.sessions->stored(outcome->databaseId, p.record.id) != p.storedAlike) {
          // Another save was written since the record was found alike: written after all.
          p.record.updatedAt = now();
          options_.sessions->save(outcome->databaseId, p.record.id, p.record.toJson());
        }
        written = std::make_shared<const model::SavedScanSession>(std::move(p.record));
        // The record it replaced can be as large: freed on the worker.
        release(std::move(replaced));
        release(std::move(p.storedAlike));
      } catch (...) {
        error = std::current_exception();
      }
    }
    outcome->prepared.reset();
    outcome->done(std::move(written), error);
  }
  if (outcomes_.empty() && !whenWritten_.empty())
    for (const auto& written : std::exchange(whenWritten_, {}))
      written();
}

QFuture<Record> CorrectionBranchPersistenceService::persist(SaveRequest request) {
  cancelPendingSave();
  if (auto saved = enqueueSave(std::move(request), nullptr, {})) return *saved;
  return none();
}

std::optional<QFuture<Record>>
CorrectionBranchPersistenceService::enqueueSave(SaveRequest request, MadeRecord made,
                                                std::function<void(Record)> heard) {
  if (!request.session || request.databaseId.empty()) {
    AppLogger::warning(std::string("Correction _persist SKIPPED — nothing saved (branch=") +
                       (request.session ? "true" : "false") + ", dbId=\"" + request.databaseId +
                       "\"). Saved results won't be reopenable if this was a real scan.");
    return std::nullopt;
  }
  // An empty list replaces stored papers only after a scan or reopen has finished and
  // while no scan runs (the teacher deleted every paper). Stored are the papers of the
  // session as last saved, but also those of a first scan's checkpoint on its way to the
  // store or written before the session took it: closing the screen in between must not
  // store an empty list over them.
  if (request.papers.empty() && (!request.scanFinished || request.scanning) &&
      (!request.session->papers.empty() || checkpointRunning_ ||
       storedHoldsPapers(request.databaseId, request.session->id)))
    return std::nullopt;

  auto promise = std::make_shared<QPromise<Record>>();
  promise->start();
  const auto updatedAt = now();
  const std::string databaseId = request.databaseId;
  const std::string sessionId = request.session->id; // before the request is moved away
  enqueue(
      databaseId, sessionId,
      [request = std::move(request), updatedAt, cache = options_.cacheFolder, writes = previewWrites_] {
        const model::SavedScanSession& session = *request.session;
        model::SavedScanSession::Changes changes;
        changes.updatedAt = updatedAt;
        changes.papers = storedPapers(previewFolder(cache, session.id), request.papers, *writes);
        changes.scoringConfig = request.scoringConfig;
        changes.templ = request.paperTemplate;
        changes.inProgress = false;
        if (request.keyApplied) changes.answerKey = request.key;
        if (request.finalizedAt) {
          changes.finalized = true;
          changes.finalizedAt = *request.finalizedAt;
        }
        return session.copyWith(changes);
      },
      [promise, heard = std::move(heard)](Record written, std::exception_ptr error) {
        if (error) {
          try {
            std::rethrow_exception(error);
          } catch (const std::exception& e) {
            AppLogger::error(std::string("Persisting scan session failed: ") + e.what());
          }
        }
        if (heard) heard(written);
        promise->addResult(std::move(written));
        promise->finish();
      },
      {}, std::move(made));
  return promise->future();
}

QFuture<CorrectionPersistence::Finalized>
CorrectionBranchPersistenceService::finalize(FinalizeRequest request) {
  cancelPendingSave();
  // The three writes are asked for together, so that a screen or a program that closes
  // meanwhile still has every one of them written, in order.
  struct Run {
    QPromise<Finalized> promise;
    Finalized finalized;
    bool failed = false;
  };
  auto run = std::make_shared<Run>();
  run->promise.start();
  const auto fail = [run](std::exception_ptr error) {
    if (run->failed) return;
    run->failed = true;
    run->promise.setException(error);
    run->promise.finish();
  };
  auto made = std::make_shared<SavedRecord>();
  const std::shared_ptr<const model::SavedScanSession> before = request.save.session;
  const std::string databaseId = request.save.databaseId;
  if (!before || databaseId.empty()) {
    fail(std::make_exception_ptr(std::invalid_argument("no stored session or school")));
    return run->promise.future();
  }
  (void)enqueueSave(std::move(request.save), made, [run](Record written) { run->finalized.saved = written; });
  enqueueResults(std::move(request.results), std::move(request.makeResults),
                 [fail](Record, std::exception_ptr error) {
                   if (error) fail(error);
                 });
  enqueue(
      databaseId, before->id,
      [made, before, at = request.at] {
        const SavedRecord base = *made ? *made : before;
        return base->copyWith({.finalized = true, .finalizedAt = at});
      },
      [run, fail](Record written, std::exception_ptr error) {
        if (error) return fail(error);
        if (run->failed) return;
        // None when the stored session was deleted meanwhile: the results stay written.
        run->finalized.final = std::move(written);
        run->promise.addResult(run->finalized);
        run->promise.finish();
      },
      [run] { return !run->failed; });
  return run->promise.future();
}

QFuture<Record> CorrectionBranchPersistenceService::persistCheckpoint(
    std::shared_ptr<const model::SavedScanSession> session, const std::string& databaseId,
    std::vector<model::ScannedPaper> papers, int expectedCount) {
  // A checkpoint asked for while one is written is skipped: the next carries every page.
  if (!session || databaseId.empty() || checkpointRunning_) return none();
  checkpointRunning_ = true;
  auto promise = std::make_shared<QPromise<Record>>();
  promise->start();
  enqueue(
      databaseId, session->id,
      [session, papers = std::move(papers), updatedAt = now(), expectedCount, cache = options_.cacheFolder,
       writes = previewWrites_] {
        model::SavedScanSession::Changes changes;
        changes.updatedAt = updatedAt;
        changes.papers = storedPapers(previewFolder(cache, session->id), papers, *writes);
        changes.inProgress = true;
        changes.expectedPaperCount = expectedCount;
        return session->copyWith(changes);
      },
      [self = shared_from_this(), promise](Record written, std::exception_ptr error) {
        self->checkpointRunning_ = false;
        if (error) {
          try {
            std::rethrow_exception(error);
          } catch (const std::exception& e) {
            AppLogger::error(std::string("Persisting scan checkpoint failed: ") + e.what());
          }
        }
        promise->addResult(std::move(written));
        promise->finish();
      });
  return promise->future();
}

QFuture<bool>
CorrectionBranchPersistenceService::saveRecord(std::shared_ptr<const model::SavedScanSession> record,
                                               const std::string& databaseId) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  enqueue(
      databaseId, record->id, [record] { return *record; },
      [promise](Record written, std::exception_ptr error) {
        if (error) {
          promise->setException(error);
        } else {
          promise->addResult(written != nullptr);
        }
        promise->finish();
      });
  return promise->future();
}

model::SavedScanSession
CorrectionBranchPersistenceService::newSession(const std::string& databaseId, const std::string& examId,
                                               const model::SavedScanSession* previous,
                                               const std::string& folder) {
  const veskar::DateTime at = now();
  model::SavedScanSession s;
  s.id = examId;
  s.examId = examId;
  s.databaseId = databaseId;
  s.label = sessionLabel(folder, at);
  s.sourceFolder = folder;
  s.createdAt = previous ? previous->createdAt : at;
  s.updatedAt = at;
  s.finalized = false;
  s.inProgress = false;
  s.expectedPaperCount = 0;
  return s;
}

std::string CorrectionBranchPersistenceService::sessionLabel(const std::string& folder,
                                                             const veskar::DateTime& at) {
  std::filesystem::path path(folder);
  while (!path.empty() && path.filename().empty() && path != path.root_path())
    path = path.parent_path(); // "/scans/" names "scans"
  // The local ISO text gives the fields: "YYYY-MM-DDTHH:MM:SS...".
  const std::string iso = at.toLocal().toIso8601();
  const auto dash = iso.find('-');
  const std::string year = std::to_string(std::stoll(iso.substr(0, dash)));
  const int month = std::stoi(iso.substr(dash + 1, 2));
  const int day = std::stoi(iso.substr(dash + 4, 2));
  const auto t = iso.find('T');
  const int hours = std::stoi(iso.substr(t + 1, 2));
  const int minutes = std::stoi(iso.substr(t + 4, 2));
  return path.filename().string() + " \u00b7 " + year + "-" + twoDigits(month) + "-" + twoDigits(day) + " " +
         twoDigits(hours) + ":" + twoDigits(minutes);
}

void CorrectionBranchPersistenceService::release(std::shared_ptr<const nlohmann::ordered_json> value) {
  if (value && value.use_count() == 1)
    (void)runOnPool(*worker_, [value = std::move(value)]() mutable { value.reset(); });
}

void CorrectionBranchPersistenceService::schedulePersist(std::function<void()> save) {
  options_.timer->start(kSaveDelay, std::move(save));
}

bool CorrectionBranchPersistenceService::storedHoldsPapers(const std::string& databaseId,
                                                           const std::string& sessionId) const {
  const auto stored = options_.sessions->stored(databaseId, sessionId);
  if (!stored || !stored->is_object()) return false;
  const auto papers = stored->find("papers");
  return papers != stored->end() && papers->is_array() && !papers->empty();
}

void CorrectionBranchPersistenceService::flush(std::function<void()> save) {
  options_.timer->stop();
  save();
}

void CorrectionBranchPersistenceService::cancelPendingSave() {
  options_.timer->stop();
}

bool CorrectionBranchPersistenceService::hasPendingSave() const {
  return options_.timer->isActive();
}

void CorrectionBranchPersistenceService::discardSavesUnderWay() {
  discardBelow_ = nextTicket_;
}

} // namespace veskar::correction
