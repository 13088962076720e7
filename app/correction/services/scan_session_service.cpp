#include "correction/services/scan_session_service.h"

#include "correction/scan/paper_scoring.h"
#include "correction/scan/preview_folder.h"
#include "correction/scan/rotated_image.h"
#include "correction/scan/scan_rules.h"
#include "correction/services/scan_threads.h"
#include "omr/layout/folder_identity_probe.h"
#include "omr/layout/omr_layout_resolver.h"
#include "omr/paper_processor.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <map>
#include <mutex>
#include <thread>

namespace veskar::omr {
namespace {

class ScanRun;

// The layout a folder is read with, and the pages the key probe read on the way
// with that layout's template, by file name: the scan does not read them again.
struct ProbedScanLayout {
  ResolvedOmrLayout layout;
  std::map<std::string, PaperProcessingResult> pages;
};

// Resolves the layout as ScanSessionService::resolveLayout does, the key probe
// reading each page it looks at with the page reader and the exam's own template.
// The page's QR code as the pipeline read it tells a student's sheet apart; a key
// sheet (or a page whose code the pipeline could not read) has its code read from
// the whole image as well, for the payload. When a key sheet makes the folder's
// template another, the pages read are dropped.
ProbedScanLayout resolveLayoutReadingPages(const store::ExamCanvasConfig& config,
                                           const std::string& folderPath, const PageProcessorFactory& make) {
  const OmrLayoutResolver resolver;
  ProbedScanLayout out{resolver.resolve(config, folderPath), {}};
  if (out.layout.source != OmrLayoutSource::examConfig) return out;
  const PageProcessor process = make();
  const PaperTemplate probeTemplate = out.layout.paperTemplate;
  std::map<std::string, PaperProcessingResult> read;
  const FolderIdentityProbe probe([&](const std::filesystem::path& file) -> std::optional<std::string> {
    std::optional<std::string> barcode;
    try {
      PaperProcessingResult page = process(readFileBytes(file.string()), probeTemplate);
      barcode = page.detectedBarcode;
      read[file.filename().string()] = page.withoutRawImages(true, std::nullopt);
    } catch (const std::exception&) {
      // Read again, and failed as the scan fails such a page, by its worker.
    }
    if (!barcode || *barcode == KeyQrCodec::kKeySheetBarcode)
      return PaperProcessor::decodeStructureQrFromFile(file.string());
    return barcode;
  });
  if (auto payload = probe.probe(folderPath)) {
    ResolvedOmrLayout keyed = resolver.resolve(config, folderPath, payload);
    if (!(keyed.paperTemplate == probeTemplate)) read.clear();
    out.layout = std::move(keyed);
  }
  out.pages = std::move(read);
  return out;
}

// Runs `work` on the shared pool; its exception, if any, reaches the future as thrown.
template <typename T, typename Work>
QFuture<T> runInBackground(Work work) {
  return QtConcurrent::run([work = std::move(work)](QPromise<T>& promise) {
    try {
      promise.addResult(work());
    } catch (...) {
      promise.setException(std::current_exception());
    }
  });
}

PageProcessorFactory pipelineProcessor() {
  return [] {
    auto processor = std::make_shared<PaperProcessor>();
    return PageProcessor(
        [processor](Bytes bytes, const PaperTemplate& t) { return processor->process(std::move(bytes), t); });
  };
}

// The one way from the workers to a running scan: calls queued to the scan's object
// on the UI thread while the channel is open, nothing once it is closed.
class ScanChannel {
public:
  explicit ScanChannel(ScanRun* receiver) : receiver_(receiver) {}

  void post(std::function<void(ScanRun&)> call);
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }

  // A worker is about to start (counted on the UI thread, before it runs).
  void workerStarting() {
    std::lock_guard lock(mutex_);
    ++liveWorkers_;
  }
  // The last of the workers to end removes a discarded preview folder again: a page
  // that was finishing while the scan ended may have written into it afterwards.
  void workerEnded() {
    std::optional<std::string> folder;
    {
      std::lock_guard lock(mutex_);
      if (--liveWorkers_ == 0) folder = discardedFolder_;
    }
    if (folder) removePreviewFolder(*folder);
  }
  void discardWhenWorkersEnd(const std::string& folder) {
    std::lock_guard lock(mutex_);
    discardedFolder_ = folder;
  }

private:
  std::mutex mutex_;
  bool open_ = true;
  ScanRun* receiver_;
  int liveWorkers_ = 0;
  std::optional<std::string> discardedFolder_;
};

// One folder scan, on the UI thread, from layout to outcome.
class ScanRun : public QObject {
public:
  struct Setup {
    std::string folderPath;
    ScanSessionService::ProgressCallback onProgress;
    std::set<std::string> alreadyProcessed;
    ScanSessionService::CheckpointCallback onCheckpoint;
    PageProcessorFactory makeProcessor;
    CheckpointThrottle::Clock clock;
    int processorCores = 0;
    std::filesystem::path temporaryFolder;
    std::shared_ptr<ScanThreads> threads;
  };

  ScanRun(QObject* parent, Setup setup)
      : QObject(parent), setup_(std::move(setup)), throttle_(setup_.clock),
        channel_(std::make_shared<ScanChannel>(this)) {
    promise_.start();
  }

  QFuture<ScanSession> future() { return promise_.future(); }
  bool finished() const { return finished_; }

  // Lists the folder and starts the workers; pages read already are delivered as
  // they are.
  void begin(ProbedScanLayout probed) {
    if (finished_) return;
    try {
      startWorkers(probed.layout, std::move(probed.pages));
    } catch (const std::filesystem::filesystem_error& e) {
      fail(std::make_exception_ptr(ScanFileSystemError(e.what())));
    } catch (const std::exception& e) {
      fail(std::make_exception_ptr(ScanError(e.what())));
    }
  }

  void fail(std::exception_ptr error) {
    if (finished_) return;
    stopAll();
    if (previewFolder_) {
      channel_->discardWhenWorkersEnd(*previewFolder_);
      removePreviewFolder(*previewFolder_);
    }
    promise_.setException(error);
    promise_.finish();
    deleteLater();
  }

  void cancel() { fail(std::make_exception_ptr(ScanCancelledException())); }

  void onOutput(int index, PaperProcessingResult result) {
    if (finished_ || index < 0 || index >= static_cast<int>(papers_.size()) || papers_[index]) return;
    const std::string& path = paths_[index];
    papers_[index] = paperForPage(path, std::move(result), scoring_);
    ++processed_;
    const int total = static_cast<int>(paths_.size());
    if (setup_.onProgress) setup_.onProgress(ScanProgress{processed_, total, papers_[index]->fileName});
    // A callback may have cancelled the scan.
    if (finished_ || !setup_.onCheckpoint || !throttle_.pageFinished(processed_)) return;
    setup_.onCheckpoint(finishedPapers(), total);
  }

  void onDone() {
    if (finished_) return;
    if (++doneWorkers_ == static_cast<int>(workerIds_.size())) complete();
  }

  void onCrash(const std::string& text) {
    fail(std::make_exception_ptr(ScanError("Scan worker crashed: " + text)));
  }

private:
  void startWorkers(const ResolvedOmrLayout& layout, std::map<std::string, PaperProcessingResult> readPages) {
    const std::filesystem::path folder(setup_.folderPath);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
      throw ScanError("Scan folder does not exist: " + setup_.folderPath);

    session_.folderPath = setup_.folderPath;
    session_.paperTemplate = layout.paperTemplate;
    session_.answerKey = layout.answerKey;
    session_.scoringConfig = layout.scoringConfig;

    for (const auto& path : listScanImages(folder, setup_.alreadyProcessed))
      paths_.push_back(path.string());
    const int count = static_cast<int>(paths_.size());
    if (count == 0) {
      complete();
      return;
    }

    if (count > kPreviewFolderThreshold) {
      if (auto made = createPreviewFolder(setup_.temporaryFolder)) previewFolder_ = made->string();
    }
    session_.essayGradeSections = correction::EssayGradeSection::fromTemplate(layout.paperTemplate);
    if (layout.answerKey && layout.scoringConfig)
      scoring_ = PageScoring{{},
                             *layout.answerKey,
                             *layout.scoringConfig,
                             session_.essayGradeSections,
                             layout.paperTemplate.examId};
    papers_ = std::vector<std::optional<ScannedPaper>>(count);

    // The pages the key probe read are not read again.
    std::vector<int> unread;
    std::vector<std::pair<int, PaperProcessingResult>> read;
    for (int i = 0; i < count; ++i) {
      const auto found = readPages.find(std::filesystem::path(paths_[i]).filename().string());
      if (found == readPages.end())
        unread.push_back(i);
      else
        read.emplace_back(i, std::move(found->second));
    }

    const int cores = setup_.processorCores > 0 ? setup_.processorCores
                                                : static_cast<int>(std::thread::hardware_concurrency());
    const int unreadCount = static_cast<int>(unread.size());
    const auto shards = shardIndices(unreadCount, workerCountFor(unreadCount, cores));
    const auto templateJson = layout.paperTemplate.toJson();
    for (size_t j = 0; j < shards.size(); ++j) {
      ScanWorkerConfig config;
      config.templateJson = templateJson;
      for (int k : shards[j]) {
        config.indices.push_back(unread[k]);
        config.paths.push_back(paths_[unread[k]]);
      }
      config.keepProcessedImage = true;
      config.previewFolder = previewFolder_;
      channel_->workerStarting();
      workerIds_.push_back(setup_.threads->start("omr-scan-worker-" + std::to_string(j),
                                                 [channel = channel_, config = std::move(config),
                                                  make = setup_.makeProcessor](std::stop_token stop) {
                                                   workerEntry(*channel, config, make, stop);
                                                   channel->workerEnded();
                                                 }));
    }
    throttle_.start();
    for (auto& [index, result] : read)
      channel_->post([index, page = pageLeavingReader(index, std::move(result), true, previewFolder_)](
                         ScanRun& run) mutable { run.onOutput(index, std::move(page)); });
    if (workerIds_.empty()) channel_->post([](ScanRun& run) { run.complete(); });
  }

  static void workerEntry(ScanChannel& channel, const ScanWorkerConfig& config,
                          const PageProcessorFactory& make, std::stop_token stop) {
    try {
      ScanWorkerSink sink{[&channel](int index, PaperProcessingResult result) {
                            channel.post([index, result = std::move(result)](ScanRun& run) mutable {
                              run.onOutput(index, std::move(result));
                            });
                          },
                          [&channel] { channel.post([](ScanRun& run) { run.onDone(); }); }};
      runScanWorker(config, make, stop, sink);
    } catch (const std::exception& e) {
      channel.post([text = std::string(e.what())](ScanRun& run) { run.onCrash(text); });
    } catch (...) {
      channel.post([](ScanRun& run) { run.onCrash("unknown error"); });
    }
  }

  std::vector<ScannedPaper> finishedPapers() const {
    std::vector<ScannedPaper> out;
    out.reserve(processed_);
    for (const auto& paper : papers_)
      if (paper) out.push_back(*paper);
    return out;
  }

  void complete() {
    if (finished_) return;
    stopAll();
    session_.papers = finishedPapers();
    session_.previewDirectory = previewFolder_;
    promise_.addResult(std::move(session_));
    promise_.finish();
    deleteLater();
  }

  void stopAll() {
    finished_ = true;
    channel_->close();
    setup_.threads->stop(workerIds_);
  }

  Setup setup_;
  CheckpointThrottle throttle_;
  std::shared_ptr<ScanChannel> channel_;
  QPromise<ScanSession> promise_;
  bool finished_ = false;
  ScanSession session_;
  std::vector<std::string> paths_;
  std::vector<std::optional<ScannedPaper>> papers_;
  std::optional<PageScoring> scoring_;
  std::optional<std::string> previewFolder_;
  std::vector<int> workerIds_;
  int processed_ = 0;
  int doneWorkers_ = 0;
};

void ScanChannel::post(std::function<void(ScanRun&)> call) {
  std::lock_guard lock(mutex_);
  if (!open_) return;
  // Dropped by Qt if the scan's object is gone by the time the call is due.
  ScanRun* receiver = receiver_;
  QMetaObject::invokeMethod(
      receiver, [receiver, call = std::move(call)] { call(*receiver); }, Qt::QueuedConnection);
}

// A new scan under `parent`, cancelled through `token` (at once when it already is).
ScanRun* startRun(QObject* parent, ScanRun::Setup setup, ScanCancelToken& token) {
  auto* run = new ScanRun(parent, std::move(setup));
  token.attach([guard = QPointer<ScanRun>(run)] {
    if (guard) guard->cancel();
  });
  return run;
}

} // namespace

ScanSessionService::ScanSessionService() : ScanSessionService(Options{}) {}

ScanSessionService::ScanSessionService(Options options)
    : options_(std::move(options)), threads_(std::make_shared<ScanThreads>()),
      runs_(std::make_unique<QObject>()) {
  if (!options_.makeProcessor) options_.makeProcessor = pipelineProcessor();
}

ScanSessionService::~ScanSessionService() {
  for (auto* child : runs_->children())
    if (auto* run = dynamic_cast<ScanRun*>(child)) run->cancel();
  runs_.reset();
  threads_.reset();
}

ResolvedOmrLayout ScanSessionService::resolveLayout(const store::ExamCanvasConfig& config,
                                                    const std::string& folderPath) {
  const OmrLayoutResolver resolver;
  ResolvedOmrLayout layout = resolver.resolve(config, folderPath);
  if (layout.source != OmrLayoutSource::examConfig) return layout;
  const FolderIdentityProbe probe;
  if (auto payload = probe.probe(folderPath)) return resolver.resolve(config, folderPath, payload);
  return layout;
}

QFuture<ScanSession> ScanSessionService::scanFolder(ScanCancelToken& token,
                                                    const store::ExamCanvasConfig& config,
                                                    const std::string& folderPath,
                                                    ProgressCallback onProgress,
                                                    std::set<std::string> alreadyProcessedFileNames,
                                                    CheckpointCallback onCheckpoint) {
  auto* run = startRun(runs_.get(),
                       {folderPath, std::move(onProgress), std::move(alreadyProcessedFileNames),
                        std::move(onCheckpoint), options_.makeProcessor, options_.clock,
                        options_.processorCores, options_.temporaryFolder, threads_},
                       token);
  QFuture<ScanSession> future = run->future();
  if (run->finished()) return future;

  // The layout may read a few page images: off the UI thread.
  auto* watcher = new QFutureWatcher<ProbedScanLayout>(run);
  QObject::connect(watcher, &QFutureWatcher<ProbedScanLayout>::finished, run, [run, watcher] {
    try {
      run->begin(watcher->result());
    } catch (const std::filesystem::filesystem_error& e) {
      run->fail(std::make_exception_ptr(ScanFileSystemError(e.what())));
    } catch (const std::exception& e) {
      run->fail(std::make_exception_ptr(ScanError(e.what())));
    }
  });
  watcher->setFuture(runInBackground<ProbedScanLayout>([config, folderPath, make = options_.makeProcessor] {
    return resolveLayoutReadingPages(config, folderPath, make);
  }));
  return future;
}

QFuture<ScanSession> ScanSessionService::scanFolderWithLayout(ScanCancelToken& token,
                                                              ResolvedOmrLayout layout,
                                                              const std::string& folderPath,
                                                              ProgressCallback onProgress,
                                                              std::set<std::string> alreadyProcessedFileNames,
                                                              CheckpointCallback onCheckpoint) {
  auto* run = startRun(runs_.get(),
                       {folderPath, std::move(onProgress), std::move(alreadyProcessedFileNames),
                        std::move(onCheckpoint), options_.makeProcessor, options_.clock,
                        options_.processorCores, options_.temporaryFolder, threads_},
                       token);
  QFuture<ScanSession> future = run->future();
  if (!run->finished()) run->begin(ProbedScanLayout{std::move(layout), {}});
  return future;
}

QFuture<ScannedPaper> ScanSessionService::reprocessPaper(
    const std::optional<correction::AnswerKey>& answerKey, const std::string& examId,
    const ScannedPaper& paper, const std::optional<correction::ScoringConfig>& scoringConfig,
    const PaperTemplate& paperTemplate, std::optional<std::string> overridePath, int rotateDegrees) {
  const std::string image = overridePath.value_or(paper.filePath);
  return runInBackground<ScannedPaper>(
      [answerKey, examId, fileName = paper.fileName, student = paper.matchedStudent, scoringConfig,
       templateJson = paperTemplate.toJson(), image, rotateDegrees, make = options_.makeProcessor] {
        std::string read = image;
        if (rotateDegrees != 0 && rotateDegrees % 90 == 0) read = writeRotated(image, rotateDegrees);
        const PaperTemplate paperTemplate = PaperTemplate::fromJson(templateJson);
        const PageProcessor process = make();
        PaperProcessingResult detection = process(readFileBytes(read), paperTemplate).withoutRawImages();

        ScannedPaper next;
        next.filePath = read;
        next.fileName = std::filesystem::path(read).filename().string();
        if (answerKey && scoringConfig)
          next.scoring =
              scoreDetection(PageScoring{{},
                                         *answerKey,
                                         *scoringConfig,
                                         correction::EssayGradeSection::fromTemplate(paperTemplate),
                                         examId},
                             detection, fileName, "Re-detect scoring failed for ");
        next.detection = std::move(detection);
        next.matchedStudent = student;
        next.isDesignatedKey = false;
        return next;
      });
}

ScannedPaper ScanSessionService::rescorePaper(
    const std::optional<correction::AnswerKey>& answerKey, const PaperProcessingResult& detection,
    const std::vector<correction::EssayGradeSection>& essayGradeSections, const std::string& examId,
    const ScannedPaper& paper, const std::optional<correction::ScoringConfig>& scoringConfig) {
  return rescoredPaper(answerKey, detection, essayGradeSections, examId, paper, scoringConfig);
}

} // namespace veskar::omr
