#include "controller_fakes.h"

#include "correction/record_store_ports.h"
#include "store/key/secure_key_storage.h"
#include "store/record/record_store.h"
#include "store/session/exam_result_repository_impl.h"
#include "store/session/scan_session_repository_impl.h"
#include "support/exam_sections.h"
#include "support/held_job.h"
#include "support/log_capture.h"
#include "support/long_file_names.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace veskar::correction {
namespace {

using namespace veskar::testing::papers;
using namespace veskar::testing::controller;
using veskar::testing::LogCapture;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace correctionPersistenceNumbered = veskar::testing::numbered;

model::ExamCanvasConfig correctionPersistenceContent() {
  model::ExamCanvasConfig c;
  c.examId = "exam-1";
  c.examName = "علوم";
  c.sections = {correctionPersistenceNumbered::section("s1", model::SectionType::mcq, 1, 3, 4)};
  c.answerKey = {{"s1-0", 0}, {"s1-1", 1}, {"s1-2", 2}};
  return c;
}

CorrectionArgs correctionPersistenceArgsFor(model::ExamCanvasConfig config = correctionPersistenceContent(),
                                            std::string school = "school-1") {
  CorrectionArgs args;
  args.exam = model::Exam::fromConfig(config);
  args.config = std::move(config);
  args.databaseId = std::move(school);
  return args;
}

model::SavedScanSession correctionPersistenceSavedWith(const std::vector<model::ScannedPaper>& papers) {
  model::SavedScanSession s;
  s.id = s.examId = "exam-1";
  s.databaseId = "school-1";
  s.label = "scans · 2024-07-03 12:00";
  s.sourceFolder = "/nowhere/scans";
  s.createdAt = DateTime::fromEpochMilliseconds(1'700'000'000'000);
  s.updatedAt = s.createdAt;
  for (const auto& p : papers)
    s.papers.push_back(model::SavedScannedPaper::fromScannedPaper(p, std::nullopt));
  return s;
}

std::vector<model::ScannedPaper> threePapers() {
  return {paper("a.png", "1", {answer(1, {"أ"})}), paper("b.png", "2", {answer(1, {"ب"})}),
          paper("c.png", "3", {answer(1, {"ج"})})};
}

// A controller showing a reopened session of three papers.
std::unique_ptr<CorrectionController> reopened(Fakes& fakes, model::SavedScanSession saved,
                                               CorrectionArgs args = correctionPersistenceArgsFor()) {
  auto controller = std::make_unique<CorrectionController>(std::move(args), fakes.services());
  waitFor(controller->reopenSavedSession(std::move(saved)));
  return controller;
}

TEST(CorrectionPersistence, EditsAreSavedOnce600MsAfterTheLastOne) {
  Fakes fakes;
  auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
  ASSERT_EQ(controller->state().papers.size(), 3u);
  for (int i = 0; i < 5; ++i) {
    controller->setPaperNote(i % 3, "note " + std::to_string(i));
    EXPECT_TRUE(controller->hasPendingSave());
    fakes.advance(100ms);
  }
  fakes.advance(499ms);
  EXPECT_TRUE(controller->hasPendingSave());
  settle();
  EXPECT_TRUE(fakes.sessions->saved.empty());
  fakes.advance(1ms); // 600 ms after the fifth edit
  EXPECT_FALSE(controller->hasPendingSave());
  fakes.waitForSaves(1);
  ASSERT_EQ(fakes.sessions->saved.size(), 1u);
  EXPECT_EQ(fakes.sessions->keys[0], "school-1_exam-1");
  EXPECT_EQ(fakes.sessions->saved[0].papers[1].note, "note 4");
  EXPECT_FALSE(fakes.sessions->saved[0].inProgress);
  fakes.advance(10s);
  settle();
  EXPECT_EQ(fakes.sessions->saved.size(), 1u);
}

TEST(CorrectionPersistence, FinalisingWritesOneResultPerPaperThatIsNotAKeySheet) {
  Fakes fakes;
  std::vector<model::ScannedPaper> papers = threePapers();
  papers.push_back(paper("key.png", "000000", {answer(1, {"أ"})}));
  papers.push_back(paper("blank.png", "", {answer(1)}));
  model::SavedScanSession saved = correctionPersistenceSavedWith(papers);
  fakes.students->students = {student("S1", "Huda", "1")};
  fakes.scope->students = fakes.students->students;
  auto controller = reopened(fakes, saved);
  controller->linkStudentToPaper(0, student("S1", "Huda", "1"));

  QFuture<bool> finalized = controller->finalizeResults();
  waitFor(finalized);
  ASSERT_TRUE(finalized.result());
  ASSERT_EQ(fakes.results->batches.size(), 1u);
  std::vector<std::string> keys;
  for (const model::ExamResultV2& r : fakes.results->batches[0])
    keys.push_back(store::ExamResultRepositoryImpl::resultKey(r));
  EXPECT_EQ(keys, (std::vector<std::string>{"school-1_exam-1_S1", "school-1_exam-1_barcode_2",
                                            "school-1_exam-1_barcode_3", "school-1_exam-1_file_blank.png"}));
  EXPECT_EQ(fakes.results->batches[0][0].branchId, "exam-1");
  EXPECT_EQ(fakes.results->batches[0][0].finalizedAt, fakes.now);

  // The session was saved first, then stored finalised.
  ASSERT_EQ(fakes.sessions->saved.size(), 2u);
  EXPECT_FALSE(fakes.sessions->saved[0].finalized);
  EXPECT_TRUE(fakes.sessions->saved[1].finalized);
  EXPECT_EQ(fakes.sessions->saved[1].finalizedAt, fakes.now);
  EXPECT_TRUE(controller->state().finalized);
  EXPECT_TRUE(controller->savedSession()->finalized);

  // The next edit makes the session unfinalised again, in the same change.
  QSignalSpy changed(controller.get(), &CorrectionController::changed);
  controller->markReviewed(1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(controller->state().finalized);
  EXPECT_FALSE(controller->savedSession()->finalized);
  fakes.advance(600ms);
  fakes.waitForSaves(3);
  EXPECT_FALSE(fakes.sessions->saved[2].finalized);
}

// Results that note the thread their write is made ready on.
class ThreadNotingResults : public FakeResultRecords {
public:
  Preparer preparer() const override {
    return [base = FakeResultRecords::preparer(), seen = seen](std::vector<model::ExamResultV2> results) {
      *seen = QThread::currentThread();
      return base(std::move(results));
    };
  }
  std::shared_ptr<QThread*> seen = std::make_shared<QThread*>(nullptr);
};

// Finalising a class hands its writes to the save worker and returns at once: the
// session, the results (made on the worker) and the final session are written after it,
// in that order, while the window goes on.
TEST(CorrectionPersistence, FinalisingWritesInOrderOffTheUiThread) {
  Fakes fakes;
  auto journal = std::make_shared<std::vector<std::string>>();
  auto results = std::make_shared<ThreadNotingResults>();
  results->journal = fakes.sessions->journal = journal;
  CorrectionServices services = fakes.services();
  services.results = results;
  auto controller = std::make_unique<CorrectionController>(correctionPersistenceArgsFor(), services);
  waitFor(controller->reopenSavedSession(correctionPersistenceSavedWith(threePapers())));

  auto latch = std::make_shared<veskar::testing::JobLatch>();
  (void)fakes.persistence->afterSavesUnderWay([latch] { latch->hold(); });
  latch->waitUntilHeld();
  QFuture<bool> finalized = controller->finalizeResults();
  settle();
  EXPECT_FALSE(finalized.isFinished());
  EXPECT_TRUE(journal->empty());
  EXPECT_FALSE(controller->state().finalized);
  latch->letGo();
  waitFor(finalized);
  ASSERT_TRUE(finalized.result());
  EXPECT_EQ(*journal, (std::vector<std::string>{"session", "results", "final session"}));
  ASSERT_NE(*results->seen, nullptr);
  EXPECT_NE(*results->seen, QThread::currentThread());
  ASSERT_EQ(results->batches.size(), 1u);
  EXPECT_EQ(results->batches[0].size(), 3u);
  EXPECT_TRUE(controller->state().finalized);
  EXPECT_TRUE(controller->savedSession()->finalized);
}

// The writes of a finalisation are the store's once asked for: the correction closed and
// the program ended before any of them was made still has all of them written, the
// session final to the last.
TEST(CorrectionPersistence, AFinalisationUnderWayIsWrittenWholeWhenTheCorrectionAndTheProgramClose) {
  Fakes fakes;
  auto journal = std::make_shared<std::vector<std::string>>();
  fakes.results->journal = fakes.sessions->journal = journal;
  auto latch = std::make_shared<veskar::testing::JobLatch>();
  {
    auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
    (void)fakes.persistence->afterSavesUnderWay([latch] { latch->hold(); });
    latch->waitUntilHeld();
    (void)controller->finalizeResults();
    controller->dispose(); // the screen closes: its last save follows the finalisation
  }
  latch->letGo();
  // No event loop runs any more: the program is ending.
  CorrectionBranchPersistenceService::finishAllSaves();
  ASSERT_GE(journal->size(), 3u);
  EXPECT_EQ(std::vector<std::string>(journal->begin(), journal->begin() + 3),
            (std::vector<std::string>{"session", "results", "final session"}));
  EXPECT_EQ(journal->back(), "final session");
  ASSERT_EQ(fakes.results->batches.size(), 1u);
  EXPECT_EQ(fakes.results->batches[0].size(), 3u);
}

// A change made while the writes run is not in the results: the session stays unfinished,
// in memory and in the store once the change is saved; the results stay written.
TEST(CorrectionPersistence, AChangeWhileFinalisingLeavesTheSessionUnfinished) {
  Fakes fakes;
  auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
  auto latch = std::make_shared<veskar::testing::JobLatch>();
  (void)fakes.persistence->afterSavesUnderWay([latch] { latch->hold(); });
  latch->waitUntilHeld();
  QFuture<bool> finalized = controller->finalizeResults();
  controller->setPaperNote(1, "الورقة مطوية");
  latch->letGo();
  waitFor(finalized);
  ASSERT_TRUE(finalized.result());
  EXPECT_EQ(fakes.results->batches.size(), 1u);
  EXPECT_FALSE(controller->state().finalized);
  EXPECT_FALSE(controller->savedSession()->finalized);
  const std::size_t before = fakes.sessions->saved.size();
  fakes.advance(600ms);
  fakes.waitForSaves(before + 1);
  EXPECT_FALSE(fakes.sessions->saved.back().finalized);
  EXPECT_EQ(fakes.sessions->saved.back().papers.at(1).note, std::optional<std::string>("الورقة مطوية"));
}

TEST(CorrectionPersistence, FinalisingNeedsAStoredSessionAndASchool) {
  Fakes fakes;
  CorrectionController fresh(correctionPersistenceArgsFor(), fakes.services());
  QFuture<bool> none = fresh.finalizeResults();
  waitFor(none);
  EXPECT_FALSE(none.result());

  auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
  fakes.results->failing = true;
  LogCapture log;
  QFuture<bool> failed = controller->finalizeResults();
  waitFor(failed);
  EXPECT_FALSE(failed.result());
  EXPECT_FALSE(controller->state().finalized);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_TRUE(log.lines.back().starts_with("[error] Finalizing exam results failed")) << log.lines.back();
}

// Finalising whose finished record cannot be stored is reported as failed: the
// session stays unfinished, in memory too, so that no later save stores it as final.
TEST(CorrectionPersistence, AFinalRecordThatIsNotStoredLeavesTheSessionUnfinished) {
  Fakes fakes;
  auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
  fakes.sessions->failing = true;
  LogCapture log;
  QFuture<bool> failed = controller->finalizeResults();
  waitFor(failed);
  EXPECT_FALSE(failed.result());
  EXPECT_FALSE(controller->state().finalized);
  ASSERT_NE(controller->savedSession(), nullptr);
  EXPECT_FALSE(controller->savedSession()->finalized);
  // The store takes writes again: the next save keeps the session unfinished.
  fakes.sessions->failing = false;
  const std::size_t before = fakes.sessions->saved.size();
  controller->dispose();
  fakes.waitForSaves(before + 1);
  EXPECT_FALSE(fakes.sessions->saved.back().finalized);
}

// An empty paper list never replaces stored papers unless a scan or reopen finished
// since the last full scan started, and no scan runs.
TEST(CorrectionPersistence, EmptyListGuard) {
  const model::SavedScanSession stored = correctionPersistenceSavedWith(threePapers());
  struct Case {
    const char* name;
    std::function<void(CorrectionController&)> act;
    bool storesEmpty;
  };
  const Case cases[] = {
      {"last paper deleted after a finished reopen",
       [](CorrectionController& c) {
         for (int i = 2; i >= 0; --i)
           c.deletePaper(i);
       },
       true},
      {"a full scan running", [](CorrectionController& c) { (void)c.scanFolder("/scans/new"); }, false},
      {"a full scan started and cancelled",
       [](CorrectionController& c) {
         (void)c.scanFolder("/scans/new");
         settle();
         c.cancelScan();
       },
       false},
  };
  for (const Case& c : cases) {
    Fakes fakes;
    auto controller = reopened(fakes, stored);
    c.act(*controller);
    settle();
    controller->dispose(); // flushes one save now
    // Saves are written in the order asked: once a later marker is written, so is the flush.
    model::SavedScanSession marker = correctionPersistenceSavedWith({});
    marker.id = "marker";
    waitFor(
        fakes.persistence->saveRecord(std::make_shared<const model::SavedScanSession>(marker), "school-1"));
    bool storedEmpty = false;
    for (const model::SavedScanSession& s : fakes.sessions->saved)
      storedEmpty = storedEmpty || (s.id == "exam-1" && s.papers.empty());
    EXPECT_EQ(storedEmpty, c.storesEmpty) << c.name;
  }

  // Before any scan or reopen finished: the service refuses the empty list outright.
  Fakes fakes;
  CorrectionPersistence::SaveRequest request;
  request.session = std::make_shared<const model::SavedScanSession>(stored);
  request.databaseId = "school-1";
  for (auto [finished, scanning] : {std::pair{false, false}, {true, true}, {false, true}}) {
    request.scanFinished = finished;
    request.scanning = scanning;
    QFuture<correction::SavedRecord> saved = fakes.persistence->persist(request);
    waitFor(saved);
    EXPECT_FALSE(saved.result());
  }
  request.scanFinished = true;
  request.scanning = false;
  QFuture<correction::SavedRecord> saved = fakes.persistence->persist(request);
  waitFor(saved);
  ASSERT_TRUE(saved.result());
  EXPECT_TRUE(saved.result()->papers.empty());
}

TEST(CorrectionPersistence, ReopenRepointsMovedImagesAndBringsBackTheAppliedKey) {
  Fakes fakes;
  veskar::testing::TempFolder disk;
  const fs::path scans = disk / "scans";
  fs::create_directories(scans);
  veskar::testing::writeText(scans / "moved.png", "x");
  veskar::testing::writeText(disk / "stays.png", "x");
  fakes.directory->scansDir = scans.string();

  model::ScannedPaper moved = paper("moved.png", "1", {answer(1, {"ب"})});
  model::ScannedPaper stays = paper("stays.png", "2", {answer(1, {"أ"})});
  stays.filePath = (disk / "stays.png").string();
  model::ScannedPaper lost = paper("lost.png", "3", {answer(1, {"ج"})});
  for (model::ScannedPaper* p : {&moved, &stays, &lost}) {
    p->scoring = model::ScoringResult{};
    p->scoring->totalScore = 7; // the stored score, kept as it is
  }
  model::SavedScanSession saved = correctionPersistenceSavedWith({moved, stays, lost});
  saved.answerKey = key({keyAnswer(1, {"ب"})}, 4);
  model::ScoringConfig grades;
  grades.examId = "exam-1";
  grades.totalMarks = 20;
  saved.scoringConfig = grades; // the grades edited with the applied key
  model::PaperTemplate otherLayout = omr::TemplateGenerator::generate(correctionPersistenceContent());
  otherLayout.sections.pop_back();
  saved.templ = otherLayout;

  auto controller = reopened(fakes, saved);
  const auto& papers = controller->state().papers;
  ASSERT_EQ(papers.size(), 3u);
  EXPECT_EQ(papers[0].filePath, (scans / "moved.png").string());
  EXPECT_EQ(papers[1].filePath, (disk / "stays.png").string());
  EXPECT_EQ(papers[2].filePath, "/scans/lost.png");
  EXPECT_EQ(controller->savedSession()->sourceFolder, scans.string()); // the old one is gone
  EXPECT_EQ(controller->state().phase, CorrectionPhase::done);
  EXPECT_TRUE(controller->keyApplied());
  EXPECT_EQ(controller->answerKey(), saved.answerKey);
  EXPECT_EQ(controller->scoringConfig(), grades);
  EXPECT_EQ(papers[0].scoring->totalScore, 7);
  EXPECT_TRUE(controller->layoutChanged());
  EXPECT_EQ(controller->paperTemplate(), otherLayout);

  // The same layout as the exam's: not changed.
  Fakes again;
  saved.templ = omr::TemplateGenerator::generate(correctionPersistenceContent());
  EXPECT_FALSE(reopened(again, saved)->layoutChanged());
}

// A reopen makes its papers away from the window: the record is shown as it was handed
// in when nothing on disk moved, and of two reopens asked at once the last one stands.
TEST(CorrectionPersistence, AReopenSharesItsRecordAndTheLastOneAskedStands) {
  Fakes fakes;
  fakes.students->students = {student("S1", "Huda", "1"), student("S2", "Sara", "2")};
  auto first = std::make_shared<const model::SavedScanSession>(correctionPersistenceSavedWith(threePapers()));
  model::SavedScanSession other = correctionPersistenceSavedWith({paper("b.png", "2", {answer(1, {"ب"})})});
  other.id = "exam-1-other";
  other.papers[0].matchedStudentId = "S2";
  auto second = std::make_shared<const model::SavedScanSession>(other);

  auto controller = std::make_unique<CorrectionController>(correctionPersistenceArgsFor(), fakes.services());
  QFuture<void> overtaken = controller->reopenSavedSession(first);
  QFuture<void> last = controller->reopenSavedSession(second);
  waitFor(last);
  waitFor(overtaken);
  settle();
  EXPECT_EQ(controller->savedSession(), second);
  const auto& papers = controller->state().papers;
  ASSERT_EQ(papers.size(), 1u);
  EXPECT_EQ(papers[0].fileName, "b.png");
  ASSERT_TRUE(papers[0].matchedStudent);
  EXPECT_EQ(papers[0].matchedStudent->id, "S2");
  EXPECT_EQ(controller->state().phase, CorrectionPhase::done);
  EXPECT_FALSE(controller->hasPendingSave());
}

TEST(CorrectionPersistence, ReopenWithoutStoredKeyAdoptsAScannedKeySheet) {
  Fakes fakes;
  model::ExamCanvasConfig noKey = correctionPersistenceContent();
  noKey.answerKey.clear();
  auto controller = reopened(fakes,
                             correctionPersistenceSavedWith({paper("a.png", "1", {answer(1, {"ب"})}),
                                                             paper("k.png", "000000", {answer(1, {"ب"})})}),
                             correctionPersistenceArgsFor(noKey));
  ASSERT_TRUE(controller->answerKey());
  EXPECT_TRUE(controller->keyApplied());
  ASSERT_TRUE(controller->state().papers[0].scoring);
  EXPECT_EQ(controller->state().papers[0].scoring->correctCount, 1);
  // The record held no key: the adopted one is saved with the delayed save.
  EXPECT_TRUE(controller->hasPendingSave());
}

TEST(CorrectionPersistence, AFinalRecordRescoredByAnAdoptedKeyIsNoLongerFinal) {
  Fakes fakes;
  model::ExamCanvasConfig noKey = correctionPersistenceContent();
  noKey.answerKey.clear();
  model::SavedScanSession saved = correctionPersistenceSavedWith(
      {paper("a.png", "1", {answer(1, {"ب"})}), paper("k.png", "000000", {answer(1, {"ب"})})});
  saved.finalized = true;
  saved.finalizedAt = saved.updatedAt;
  auto controller = reopened(fakes, saved, correctionPersistenceArgsFor(noKey));
  ASSERT_TRUE(controller->keyApplied());
  EXPECT_FALSE(controller->state().finalized);
  EXPECT_FALSE(controller->savedSession()->finalized);
  fakes.advance(600ms);
  fakes.waitForSaves(1);
  ASSERT_EQ(fakes.sessions->saved.size(), 1u);
  EXPECT_FALSE(fakes.sessions->saved[0].finalized);
  EXPECT_TRUE(fakes.sessions->saved[0].answerKey);

  // A final record whose papers were scored under its own stored key stays final.
  Fakes keyed;
  model::SavedScanSession withKey = correctionPersistenceSavedWith(threePapers());
  withKey.finalized = true;
  withKey.answerKey = key({keyAnswer(1, {"أ"})}, 4);
  auto kept = reopened(keyed, withKey);
  EXPECT_TRUE(kept->savedSession()->finalized);
  EXPECT_FALSE(kept->hasPendingSave());
}

TEST(CorrectionPersistence, PreviewsKeepTheExtensionAndStayInsideTheCache) {
  Fakes fakes;
  const auto bytes = [](unsigned char b) {
    return std::make_shared<const veskar::Bytes>(veskar::Bytes(10, b));
  };
  model::ScannedPaper png = paper("p1.png", "1");
  png.detection.processedImageBytes = bytes(1);
  model::ScannedPaper jpg = paper("p1.jpg", "2");
  jpg.detection.processedImageBytes = bytes(2);
  PreviewWrites writes;
  const auto folder = fakes.cache / "scan_previews" / "exam-1";
  const auto stored = storedPapers(folder, {png, jpg}, writes);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].previewPath, (folder / "scans_p1.png.jpg").string());
  EXPECT_EQ(stored[1].previewPath, (folder / "scans_p1.jpg.jpg").string());
  EXPECT_EQ(veskar::testing::readText(*stored[0].previewPath), std::string(10, '\1'));
  EXPECT_EQ(veskar::testing::readText(*stored[1].previewPath), std::string(10, '\2'));

  // The same bytes are not written again; a paper read again replaces its preview once.
  fs::remove(folder / "scans_p1.jpg.jpg");
  veskar::testing::writeText(folder / "scans_p1.jpg.jpg", "kept");
  jpg.detection.processedImageBytes = png.detection.processedImageBytes; // new bytes for p1.jpg
  EXPECT_EQ(storedPapers(folder, {jpg}, writes)[0].previewPath, (folder / "scans_p1.jpg.jpg").string());
  EXPECT_EQ(veskar::testing::readText(folder / "scans_p1.jpg.jpg"), std::string(10, '\1'));
  veskar::testing::writeText(folder / "scans_p1.jpg.jpg", "kept");
  storedPapers(folder, {jpg}, writes);
  EXPECT_EQ(veskar::testing::readText(folder / "scans_p1.jpg.jpg"), "kept");

  // A record with its preview under the older name fills the new one from it.
  model::ScannedPaper reopenedPaper = paper("old.png", "3");
  veskar::testing::writeText(fakes.cache / "old_preview.jpg", "old");
  reopenedPaper.detection.previewPath = (fakes.cache / "old_preview.jpg").string();
  EXPECT_EQ(storedPapers(folder, {reopenedPaper}, writes)[0].previewPath,
            (folder / "scans_old.png.jpg").string());
  EXPECT_EQ(veskar::testing::readText(folder / "scans_old.png.jpg"), "old");

  // Session id "../x": no preview is written anywhere; the paper keeps its own path.
  CorrectionPersistence::SaveRequest request;
  model::SavedScanSession escaping = correctionPersistenceSavedWith({});
  escaping.id = "../x";
  request.session = std::make_shared<const model::SavedScanSession>(escaping);
  request.databaseId = "school-1";
  request.papers = PaperList{png};
  LogCapture log;
  QFuture<correction::SavedRecord> saved = fakes.persistence->persist(request);
  waitFor(saved);
  ASSERT_TRUE(saved.result());
  EXPECT_FALSE(saved.result()->papers[0].previewPath);
  EXPECT_FALSE(fs::exists(fakes.cache / "x"));
  EXPECT_FALSE(fs::exists(fakes.cache / "scan_previews" / ".." / "x"));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_TRUE(log.lines[0].starts_with("[warn] Session previews not kept")) << log.lines[0];
}

// The pages of a scanner PDF named near the file system's limit (up to 254 bytes), and a
// turned copy, in the exam's scans folder: each keeps a preview of its own, written
// under a name that fits.
TEST(CorrectionPersistence, PagesNamedNearTheLimitKeepAPreviewEach) {
  Fakes fakes;
  const fs::path scans = "/exam/٢_الأوراق_الممسوحة";
  std::vector<model::ScannedPaper> papers;
  for (const std::size_t bytes : {std::size_t{200}, std::size_t{216}, std::size_t{230}, std::size_t{254}}) {
    for (const char* tail : {"_p0001.jpg", "_p0002.jpg", "_p0001.rot90.jpg"}) {
      model::ScannedPaper page = paper(veskar::testing::arabicFileName(bytes, tail));
      page.filePath = (scans / page.fileName).string();
      page.detection.processedImageBytes =
          std::make_shared<const veskar::Bytes>(veskar::Bytes(4, static_cast<unsigned char>(papers.size())));
      papers.push_back(std::move(page));
    }
  }
  PreviewWrites writes;
  const auto folder = fakes.cache / "scan_previews" / "exam-1";
  const auto stored = storedPapers(folder, papers, writes);
  std::set<std::string> names;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(papers[i].fileName.size());
    ASSERT_TRUE(stored[i].previewPath);
    const fs::path preview = *stored[i].previewPath;
    EXPECT_EQ(preview.parent_path(), folder);
    EXPECT_LE(preview.filename().string().size(), 255u);
    EXPECT_EQ(veskar::testing::readText(preview), std::string(4, static_cast<char>(i)));
    names.insert(preview.filename().string());
  }
  EXPECT_EQ(names.size(), papers.size()) << "one preview for each page";
}

TEST(CorrectionPersistence, BadInputIsLoggedAndNeverStored) {
  // No school: nothing written, the exact warning.
  {
    Fakes fakes;
    auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()),
                               correctionPersistenceArgsFor(correctionPersistenceContent(), ""));
    LogCapture log;
    QFuture<bool> finalized = controller->finalizeResults();
    waitFor(finalized);
    EXPECT_FALSE(finalized.result());
    controller->dispose();
    settle();
    EXPECT_TRUE(fakes.sessions->saved.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "[warn] Correction _persist SKIPPED — nothing saved (branch=true, dbId=\"\"). "
                            "Saved results won't be reopenable if this was a real scan.");
  }
  // A failing store: logged, and the previous record stays the controller's.
  {
    Fakes fakes;
    auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
    const auto before = controller->savedSession();
    fakes.sessions->failing = true;
    LogCapture log;
    controller->markReviewed(0);
    fakes.advance(600ms);
    fakes.waitUntilSaved([&] { return !log.lines.empty(); });
    EXPECT_TRUE(log.lines[0].starts_with("[error] Persisting scan session failed")) << log.lines[0];
    EXPECT_EQ(controller->savedSession(), before);
  }
  // A checkpoint asked for while one is written is skipped.
  {
    Fakes fakes;
    const auto session = std::make_shared<const model::SavedScanSession>(correctionPersistenceSavedWith({}));
    auto first = fakes.persistence->persistCheckpoint(session, "school-1", threePapers(), 9);
    auto second = fakes.persistence->persistCheckpoint(session, "school-1", threePapers(), 9);
    waitFor(second);
    EXPECT_FALSE(second.result());
    waitFor(first);
    ASSERT_TRUE(first.result());
    EXPECT_TRUE(first.result()->inProgress);
    EXPECT_EQ(first.result()->expectedPaperCount, 9);
    EXPECT_EQ(fakes.sessions->saved.size(), 1u);
    auto third = fakes.persistence->persistCheckpoint(session, "school-1", threePapers(), 9);
    waitFor(third);
    EXPECT_TRUE(third.result());
  }
}

TEST(CorrectionPersistence, DeletingTheSavedCorrectionReturnsToIdle) {
  Fakes fakes;
  auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
  controller->markReviewed(0); // a delayed save waits
  EXPECT_TRUE(controller->deleteSavedCorrection());
  EXPECT_EQ(fakes.sessions->deleted, std::vector<std::string>{"school-1_exam-1"});
  EXPECT_FALSE(controller->hasPendingSave());
  EXPECT_FALSE(controller->savedSession());
  EXPECT_EQ(controller->state().phase, CorrectionPhase::idle);
  EXPECT_TRUE(controller->state().papers.empty());
  EXPECT_TRUE(controller->answerKey()); // the key in force stays
  fakes.advance(1s);
  settle();
  EXPECT_TRUE(fakes.sessions->saved.empty());

  Fakes failing;
  auto kept = reopened(failing, correctionPersistenceSavedWith(threePapers()));
  failing.sessions->failing = true;
  LogCapture log;
  EXPECT_FALSE(kept->deleteSavedCorrection());
  EXPECT_TRUE(kept->savedSession());
  EXPECT_EQ(kept->state().papers.size(), 3u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.lines[0].starts_with("[error] Deleting the saved correction failed"));
}

TEST(CorrectionPersistence, NewSessionLabelNamesTheFolderAndTheLocalTime) {
  const DateTime at = *DateTime::parse("2024-03-05T07:09:41");
  EXPECT_EQ(CorrectionBranchPersistenceService::sessionLabel("/data/فصل 3/scans", at),
            "scans · 2024-03-05 07:09");
  EXPECT_EQ(CorrectionBranchPersistenceService::sessionLabel("/data/scans/", at), "scans · 2024-03-05 07:09");
  Fakes fakes;
  model::SavedScanSession previous = correctionPersistenceSavedWith({});
  const auto fresh = fakes.persistence->newSession("school-1", "exam-1", &previous, "/x/batch");
  EXPECT_EQ(fresh.createdAt, previous.createdAt);
  EXPECT_EQ(fresh.updatedAt, fakes.now);
  EXPECT_EQ(fresh.id, "exam-1");
  EXPECT_TRUE(fresh.papers.empty());
  EXPECT_EQ(fakes.persistence->newSession("school-1", "exam-1", nullptr, "/x").createdAt, fakes.now);
}

// The correction over a record store of its own: its sessions are written to the box
// "scan_sessions" and read back as the correction's entry reads them.
struct StoredCorrection {
  explicit StoredCorrection(Fakes& fakes) : fakes(fakes) {
    records.initialize();
    CorrectionBranchPersistenceService::Options options;
    options.sessions = sessions;
    auto saveTimer = std::make_unique<FakeTimer>(fakes.time);
    timer = saveTimer.get();
    options.timer = std::move(saveTimer);
    options.clock = [&fakes] { return fakes.now; };
    options.cacheFolder = fakes.cache.path();
    persistence = CorrectionBranchPersistenceService::create(std::move(options));
  }
  ~StoredCorrection() { waitForSaves(); }

  std::unique_ptr<CorrectionController> open() {
    CorrectionServices services = fakes.services();
    services.sessions = sessions;
    services.persistence = persistence;
    auto controller = std::make_unique<CorrectionController>(correctionPersistenceArgsFor(), services);
    const auto stored = store::ScanSessionRepositoryImpl(records).getForExam("school-1", "exam-1");
    if (stored) waitFor(controller->reopenSavedSession(*stored));
    return controller;
  }
  void close(std::unique_ptr<CorrectionController> controller) {
    controller->dispose();
    controller.reset();
    waitForSaves();
  }
  void waitForSaves() {
    Fakes::waitUntilSaved([this] { return !persistence->hasSavesUnderWay(); });
  }
  // Time passes for this correction's delayed saves too.
  void advance(std::chrono::milliseconds by) {
    fakes.advance(by);
    timer->check();
  }
  uint64_t length() const { return records.getBox("scan_sessions")->writePosition(); }
  model::SavedScanSession stored() {
    return *store::ScanSessionRepositoryImpl(records).getForExam("school-1", "exam-1");
  }

  Fakes& fakes;
  veskar::testing::TempFolder root{"veskar-stored-correction"};
  store::MemoryKeyStorage keys;
  store::RecordStore records{root.path() / "hive", keys};
  std::shared_ptr<StoreSessionRecords> sessions = std::make_shared<StoreSessionRecords>(records);
  FakeTimer* timer = nullptr; // owned by the persistence
  std::shared_ptr<CorrectionBranchPersistenceService> persistence;
};

// Opening a saved correction and closing it with nothing changed writes no frame, so the
// stored session keeps the time it was last changed; a change, a session made unfinished
// by an edit, and a finalisation are written.
TEST(CorrectionPersistence, ClosingAnUnchangedCorrectionWritesNothing) {
  Fakes fakes;
  StoredCorrection store(fakes);
  {
    // The first save of a session made elsewhere stores it as this correction keeps it.
    auto controller = store.open();
    waitFor(controller->reopenSavedSession(correctionPersistenceSavedWith(threePapers())));
    store.close(std::move(controller));
  }
  const uint64_t saved = store.length();
  const DateTime savedAt = fakes.now;
  ASSERT_GT(saved, 0u);
  fakes.advance(std::chrono::hours(1));

  store.close(store.open());
  auto controller = store.open();
  controller->selectPaper(2);
  store.advance(10s);
  store.close(std::move(controller));
  EXPECT_EQ(store.length(), saved);
  EXPECT_EQ(store.stored().updatedAt, savedAt);

  controller = store.open();
  controller->setPaperNote(1, "الورقة مطوية");
  store.close(std::move(controller));
  EXPECT_GT(store.length(), saved);
  EXPECT_EQ(store.stored().papers.at(1).note, std::optional<std::string>("الورقة مطوية"));
  EXPECT_EQ(store.stored().updatedAt, fakes.now);

  // Finalising writes the session once, marked final; closing afterwards writes nothing.
  controller = store.open();
  QFuture<bool> finalized = controller->finalizeResults();
  waitFor(finalized);
  ASSERT_TRUE(finalized.result());
  store.waitForSaves();
  EXPECT_TRUE(store.stored().finalized);
  uint64_t before = store.length();
  store.close(std::move(controller));
  EXPECT_EQ(store.length(), before);

  // An edit after finalising stores the session unfinished, even when undone at once.
  controller = store.open();
  controller->setPaperNote(1, "أخرى");
  controller->setPaperNote(1, "الورقة مطوية");
  store.advance(CorrectionBranchPersistenceService::kSaveDelay);
  store.waitForSaves();
  EXPECT_FALSE(store.stored().finalized);
  before = store.length();
  store.close(std::move(controller));
  EXPECT_EQ(store.length(), before);
}

TEST(CorrectionPersistence, TheLastSaveOfAClosedCorrectionIsWrittenAtTheProgramsEnd) {
  Fakes fakes;
  {
    auto controller = reopened(fakes, correctionPersistenceSavedWith(threePapers()));
    controller->setPaperNote(0, "ورقة مطوية");
    controller->dispose(); // starts the last save; nothing waits for it
  }
  const std::size_t before = fakes.sessions->saved.size();
  // No event loop runs any more: the program is ending.
  CorrectionBranchPersistenceService::finishAllSaves();
  ASSERT_GT(fakes.sessions->saved.size(), before);
  EXPECT_EQ(fakes.sessions->saved.back().papers.at(0).note, std::optional<std::string>("ورقة مطوية"));
  EXPECT_FALSE(fakes.persistence->hasSavesUnderWay());
}

} // namespace
} // namespace veskar::correction
