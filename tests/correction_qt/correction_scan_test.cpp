/*
 * Exercises a CorrectionController through whole scans, with fakes standing in for the scanner,
 * the student lists and the session store. A test starts a scan, lets the event loop run until the
 * fake scanner holds a PendingScan, then plays the scanner's part: it reports progress, hands over
 * a checkpoint, delivers a session or fails. Only then is the scan's future waited for, since
 * nothing else would finish it. The controller's state is then compared with what reached the fake
 * store, which shows both what the user sees and what would survive a restart. Several tests hold
 * back the save worker or deliver results late to fix an order of events that is otherwise a
 * matter of timing.
 */
#include "controller_fakes.h"

#include "correction/correction_roster.h"

#include "support/exam_sections.h"
#include "support/log_capture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace veskar::correction {
namespace {

using namespace veskar::testing::papers;
using namespace veskar::testing::controller;
using veskar::testing::LogCapture;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace correctionScanNumbered = veskar::testing::numbered;

// The key matches the marks page() makes by default: option 0 is "أ" for question 1 and option 1
// is "ب" for question 2. A plain page therefore agrees with the key, and a test that wants a wrong
// answer must change a mark itself. With withKey false the exam has no key at all, which leaves
// room for a scanned key sheet to supply one.
model::ExamCanvasConfig correctionScanContent(bool withKey = true) {
  model::ExamCanvasConfig c;
  c.examId = "exam-1";
  c.examName = "علوم";
  c.sections = {correctionScanNumbered::section("s1", model::SectionType::mcq, 1, 2, 4)};
  if (withKey) c.answerKey = {{"s1-0", 0}, {"s1-1", 1}};
  return c;
}

CorrectionArgs correctionScanArgsFor(model::ExamCanvasConfig config = correctionScanContent()) {
  CorrectionArgs args;
  // The exam is built from the config before the config is moved away; the other order would read
  // a moved-from object.
  args.exam = model::Exam::fromConfig(config);
  args.config = std::move(config);
  args.databaseId = "school-1";
  return args;
}

// Marks questions 1 to answers, the first "أ" and the others "ب". The count is what tells two
// papers of one student apart: 1 leaves question 2 without a detected answer, and 9 goes beyond
// the exam so that the page looks fuller than any rival.
model::ScannedPaper page(const std::string& file, const std::string& barcode, int answers = 2) {
  std::vector<model::DetectedAnswer> detected;
  for (int n = 1; n <= answers; ++n)
    detected.push_back(answer(n, {n == 1 ? "أ" : "ب"}));
  return paper(file, barcode, std::move(detected));
}

// Builds what a scanner would hand over for these pages. The papers pass through rescoreAll, so
// they arrive scored when the config has a key.
correction::ScanSession correctionScanSessionOf(std::vector<model::ScannedPaper> papers,
                                                const model::ExamCanvasConfig& config) {
  correction::ScanSession s;
  s.paperTemplate = omr::TemplateGenerator::generate(config);
  const auto byNumber = omr::TemplateGenerator::keyByQuestionNumber(config, true);
  // Without a key in the config, answerKey and scoringConfig keep their defaults, so the session
  // itself brings no key and the controller has to find one among the papers.
  if (!byNumber.empty()) {
    s.answerKey = omr::TemplateGenerator::generateAnswerKey(config, byNumber);
    s.scoringConfig = omr::TemplateGenerator::generateScoringConfig(config);
  }
  s.papers = rescoreAll({}, config.examId, s.answerKey, papers, s.scoringConfig);
  return s;
}

std::vector<std::string> files(const CorrectionState& state) {
  std::vector<std::string> out;
  for (const auto& p : state.papers)
    out.push_back(p.fileName);
  return out;
}

// Gives the id of the linked student, or nullopt for a paper without one. The index is not
// checked, so compare the file list first when the number of papers is in question.
std::optional<std::string> linked(const CorrectionState& state, size_t i) {
  const auto& s = state.papers[i].matchedStudent;
  return s ? std::optional(s->id) : std::nullopt;
}

// Records the phase at each changed signal, so that a test can check the phases passed through and
// not just the last one. The connection captures this, so the object must stay where it was built
// while the controller can still emit.
struct Phases {
  explicit Phases(CorrectionController& c) {
    QObject::connect(&c, &CorrectionController::changed, [this, &c] { seen.push_back(c.state().phase); });
  }
  std::vector<CorrectionPhase> seen;
};

TEST(CorrectionScan, FullScanLinksDedupsAdoptsAKeySheetAndSavesOnce) {
  Fakes fakes;
  // S3 is in the school list but not in the scope's roster, so a link to S3 can only come from the
  // wider list.
  fakes.scope->students = {student("S1", "Ali", "100"), student("S2", "Badr", "200")};
  fakes.students->students = {student("S1", "Ali", "100"), student("S2", "Badr", "200"),
                              student("S3", "Dana", "300")};
  model::ExamCanvasConfig config = correctionScanContent(false);
  config.scopeNodeId = "class-1";
  CorrectionController controller(correctionScanArgsFor(config), fakes.services());
  Phases phases(controller);

  QFuture<void> scan = controller.scanFolder("/scans/batch");
  // The phase changes inside the call itself, before the event loop runs; the fake scanner is
  // looked at only after settle().
  EXPECT_EQ(controller.state().phase, CorrectionPhase::scanning);
  settle();
  ASSERT_EQ(fakes.scanner->scans.size(), 1u);
  PendingScan& pending = *fakes.scanner->scans[0];
  EXPECT_EQ(pending.folder, "/scans/batch");
  EXPECT_TRUE(pending.namesToSkip.empty());
  pending.onProgress({1, 5, "p1.png"});
  EXPECT_EQ(controller.state().progress, (correction::ScanProgress{1, 5, "p1.png"}));

  model::ScannedPaper keySheet = page("p0.png", "000000");
  // The key sheet answers "أ" to both questions, unlike a plain page with "أ" and "ب". That makes
  // the adopted key visible in the scores: such a page gets exactly one answer right.
  keySheet.detection.answers[1] = answer(2, {"أ"});
  FakeScanner::deliver(
      pending, correctionScanSessionOf({keySheet, page("p1.png", "100", 2), page("p2.png", "200"),
                                        page("p3.png", "100", 1), page("p4.png", "300"), page("p5.png", "")},
                                       config));
  waitFor(scan);

  const CorrectionState& state = controller.state();
  EXPECT_EQ(state.phase, CorrectionPhase::done);
  // Six pages went in and five remain. p1 and p3 both carry barcode 100, and p1 stays because it
  // has two answers against one. p5 has no barcode, so it is no duplicate of anything and is kept
  // without a link.
  EXPECT_EQ(files(state), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p4.png", "p5.png"}));
  EXPECT_EQ(linked(state, 1), "S1");
  EXPECT_EQ(linked(state, 2), "S2");
  EXPECT_EQ(linked(state, 3), "S3"); // outside the roster, still of the school
  EXPECT_EQ(linked(state, 4), std::nullopt);
  EXPECT_EQ(linked(state, 0), std::nullopt);
  // Linking S3 does not enlarge the roster, which still holds just the students in scope.
  EXPECT_EQ(state.roster.size(), 2u);
  EXPECT_FALSE(state.progress);
  // The key sheet became the key, and every paper was scored with it.
  ASSERT_TRUE(controller.answerKey());
  EXPECT_TRUE(controller.keyApplied());
  EXPECT_EQ(controller.answerKey()->answers.size(), 2u);
  ASSERT_TRUE(state.papers[1].scoring);
  // Question 1 matches the key sheet's "أ"; question 2 is "ب" on the paper and "أ" in the key.
  EXPECT_EQ(state.papers[1].scoring->correctCount, 1);
  // A conflict needs a key already in force to disagree with, and this exam started without one.
  EXPECT_FALSE(state.pendingKeyConflict);
  // Saved once, at the end, with the new record; no checkpoint was asked for.
  ASSERT_EQ(fakes.sessions->saved.size(), 1u);
  EXPECT_EQ(fakes.sessions->saved[0].papers.size(), 5u);
  EXPECT_FALSE(fakes.sessions->saved[0].inProgress);
  EXPECT_EQ(fakes.sessions->saved[0].sourceFolder, "/scans/batch");
  EXPECT_TRUE(fakes.sessions->saved[0].answerKey); // applied: stored
  EXPECT_EQ(controller.liveSession()->folderPath, "/scans/batch");
  EXPECT_EQ(phases.seen.front(), CorrectionPhase::scanning);
  EXPECT_EQ(phases.seen.back(), CorrectionPhase::done);
}

TEST(CorrectionScan, LinkingFollowsRosterThenSchoolOrder) {
  model::ScannedPaper earlier = page("b.png", "999");
  earlier.matchedStudent = student("S7");
  model::ScannedPaper key = page("k.png", "000000");
  model::ScannedPaper designated = page("d.png", "111");
  designated.isDesignatedKey = true;
  // S1 and S2 have the same number once spaces are trimmed, so the order of the list decides and
  // S1 wins. S4 has no number and is found by its fourth value, "S-9"; S3 is found by its id. S3
  // also carries "000000" as its number, to prove that the key sheets' barcode finds nobody even
  // when a student has it.
  const std::vector<model::Student> students = {student("S1", "", " 111 "), student("S2", "", "111"),
                                                student("S3", "", "000000", "S-4"),
                                                student("S4", "", std::nullopt, "S-9")};
  const auto out = linkPapersToStudents({page("a.png", "111 "), earlier, key, designated,
                                         page("c.png", "S-9"), page("e.png", "S3"), page("f.png", "")},
                                        students);
  EXPECT_EQ(out[0].matchedStudent->id, "S1");
  EXPECT_EQ(out[1].matchedStudent->id, "S7"); // unknown barcode: the earlier link stays
  EXPECT_FALSE(out[2].matchedStudent);        // key sheets stay as they are
  EXPECT_FALSE(out[3].matchedStudent);
  EXPECT_EQ(out[4].matchedStudent->id, "S4");
  EXPECT_EQ(out[5].matchedStudent->id, "S3");
  EXPECT_FALSE(out[6].matchedStudent);
  // "000000" is never a number students are found by.
  EXPECT_FALSE(linkPapersToStudents({page("x.png", "000000")}, students)[0].matchedStudent);
  // The leading space checks that the barcode is trimmed before it is compared with the key
  // sheet's value; compared raw, it would pass as an ordinary number and find S3.
  model::ScannedPaper zero = page("z.png", " 000000");
  EXPECT_FALSE(linkPapersToStudents({zero}, students)[0].matchedStudent);
  // With no students to match against, the papers come back unchanged, earlier links included.
  EXPECT_EQ(linkPapersToStudents({earlier}, {}), std::vector{earlier});

  // The roster comes first, then the rest of the school.
  EXPECT_EQ(
      matchingList({student("S2"), student("S1")}, {student("S1"), student("S3"), student("S2")}).size(), 3u);
  // S2 stands first because the roster does, and its second entry in the school list is dropped by
  // id. This order matters since the first match wins when papers are linked.
  EXPECT_EQ(matchingList({student("S2")}, {student("S1"), student("S2")})[1].id, "S1");

  // A school list that cannot be read: the roster alone, and the error logged.
  Fakes fakes;
  fakes.scope->students = {student("S1", "", "111")};
  fakes.students->failing = true;
  model::ExamCanvasConfig config = correctionScanContent();
  config.scopeNodeId = "class-1";
  CorrectionController controller(correctionScanArgsFor(config), fakes.services());
  // Capture starts after the controller is built, so the single line expected below belongs to the
  // scan.
  LogCapture log;
  QFuture<void> scan = controller.scanFolder("/scans");
  settle();
  FakeScanner::deliver(*fakes.scanner->scans[0],
                       correctionScanSessionOf({page("a.png", "111"), page("b.png", "222")}, config));
  waitFor(scan);
  EXPECT_EQ(linked(controller.state(), 0), "S1");
  // 222 is no number in the roster, and the school list that might have known it could not be
  // loaded; the scan still completes with this paper unlinked.
  EXPECT_EQ(linked(controller.state(), 1), std::nullopt);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.lines[0].starts_with(
      "[error] Loading the school roster for barcode matching failed — falling back to the exam scope"))
      << log.lines[0];
}

TEST(CorrectionScan, StaleResultsAreDisposedAndNeverShown) {
  Fakes fakes;
  veskar::testing::TempFolder disk;
  CorrectionController controller(correctionScanArgsFor(), fakes.services());
  // Makes the fake go on after a cancel, so that the first scan can still report and deliver once
  // the second has begun.
  fakes.scanner->ignoreCancel = true;
  QFuture<void> first = controller.scanFolder("/scans/A");
  settle();
  controller.cancelScan();
  EXPECT_EQ(controller.state().phase, CorrectionPhase::idle);
  EXPECT_TRUE(fakes.scanner->scans[0]->cancelled);
  QFuture<void> second = controller.scanFolder("/scans/B");
  settle();
  ASSERT_EQ(fakes.scanner->scans.size(), 2u);

  // A progress report and a session of the first scan arrive late.
  fakes.scanner->scans[0]->onProgress({3, 3, "old.png"});
  // The second scan has reported nothing yet, so any progress seen here would have come from the
  // first.
  EXPECT_FALSE(controller.state().progress);
  const fs::path previewsA = disk / "previews-A";
  fs::create_directories(previewsA);
  correction::ScanSession late = correctionScanSessionOf({page("old.png", "1")}, correctionScanContent());
  // The session owns this folder of previews. Its removal is the visible sign that a result nobody
  // will show was cleaned up instead of being left on disk.
  late.previewDirectory = previewsA.string();
  FakeScanner::deliver(*fakes.scanner->scans[1],
                       correctionScanSessionOf({page("new.png", "2")}, correctionScanContent()));
  waitFor(second);
  // Delivered after the second scan has finished, when a result accepted by mistake would replace
  // the new papers.
  FakeScanner::deliver(*fakes.scanner->scans[0], late);
  waitFor(first);
  waitUntil([&] { return !fs::exists(previewsA); });
  EXPECT_EQ(files(controller.state()), std::vector<std::string>{"new.png"});
  EXPECT_EQ(controller.liveSession()->folderPath, "/scans/B");

  // After dispose nothing is published, and the late session is disposed of.
  QFuture<void> third = controller.scanFolder("/scans/C");
  settle();
  // The spy is attached once the third scan is running, so its count covers only what is emitted
  // from dispose() on.
  QSignalSpy changed(&controller, &CorrectionController::changed);
  controller.dispose();
  EXPECT_TRUE(fakes.scanner->scans[2]->cancelled);
  const fs::path previewsC = disk / "previews-C";
  fs::create_directories(previewsC);
  correction::ScanSession afterDispose =
      correctionScanSessionOf({page("c.png", "3")}, correctionScanContent());
  afterDispose.previewDirectory = previewsC.string();
  FakeScanner::deliver(*fakes.scanner->scans[2], afterDispose);
  waitUntil([&] { return !fs::exists(previewsC); });
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(controller.state().phase, CorrectionPhase::scanning); // as it was when disposed
  EXPECT_TRUE(controller.state().papers.empty());
  // The future completes even though the controller was disposed, so a caller waiting on it is not
  // left hanging.
  waitFor(third);
}

// A correction closed while its saves wait their turn: the last save still copies the
// pages' previews out of the scan's own folder, which goes only after it.
TEST(CorrectionScan, ClosingRemovesTheScansPreviewsOnlyAfterTheLastSaveCopiedThem) {
  Fakes fakes;
  veskar::testing::TempFolder disk;
  const fs::path previews = disk / "omr-previews";
  fs::create_directories(previews);
  std::vector<model::ScannedPaper> papers = {page("a.png", "100"), page("b.png", "200")};
  for (model::ScannedPaper& paper : papers) {
    paper.filePath = (disk / "scans" / paper.fileName).string();
    paper.detection.previewPath = (previews / (paper.fileName + ".jpg")).string();
    // With no image bytes in memory, the preview file is the one source the save can copy from; if
    // the folder went too early, the copy would have nothing to read.
    paper.detection.processedImageBytes.reset();
    // The content names its paper, so the check at the end also catches previews that were swapped
    // between papers.
    std::ofstream(*paper.detection.previewPath, std::ios::binary) << "preview of " << paper.fileName;
  }
  correction::ScanSession session = correctionScanSessionOf(papers, correctionScanContent());
  session.previewDirectory = previews.string();

  // The save worker is busy with another correction's save meanwhile.
  auto busy = std::make_shared<std::promise<void>>();
  (void)fakes.persistence->afterSavesUnderWay([done = busy->get_future().share()] { done.wait(); });
  auto controller = std::make_unique<CorrectionController>(correctionScanArgsFor(), fakes.services());
  QFuture<void> scan = controller->scanFolder((disk / "scans").string());
  settle();
  FakeScanner::deliver(*fakes.scanner->scans[0], session);
  // Waits for the phase because the worker is still held: the papers are on screen before their
  // save has been written.
  waitUntil([&] { return controller->state().phase == CorrectionPhase::done; });
  // The note is added after the scan is done, so finding it in the stored record proves that the
  // closing save, and not just the scan's own, was written.
  controller->setPaperNote(0, "الورقة مطوية");
  controller->dispose();
  controller.reset();
  // Gives the event loop time while the worker is still held. A clean-up that did not wait for the
  // saves would delete the folder here, and the previews read below would fail.
  QTest::qWait(50);
  busy->set_value();
  Fakes::waitUntilSaved([&] { return !fakes.persistence->hasSavesUnderWay(); });
  waitUntil([&] { return !fs::exists(previews); });

  ASSERT_FALSE(fakes.sessions->saved.empty());
  const model::SavedScanSession& last = fakes.sessions->saved.back();
  ASSERT_EQ(last.papers.size(), 2u);
  EXPECT_EQ(last.papers[0].note, std::optional<std::string>("الورقة مطوية"));
  for (const auto& paper : last.papers) {
    ASSERT_TRUE(paper.previewPath) << paper.fileName;
    // The stored path must point into the cache and not into the scan's folder, which is gone by
    // now.
    EXPECT_TRUE(fs::path(*paper.previewPath).string().starts_with(fakes.cache.path().string()))
        << *paper.previewPath;
    EXPECT_EQ(veskar::testing::readText(*paper.previewPath), "preview of " + paper.fileName);
  }
}

// The screen closed during a first scan while its first checkpoint is still on its way to
// the store: the last save, of a session without papers yet, must not be written over the
// checkpoint, which keeps the pages read and the offer to go on with the scan.
TEST(CorrectionScan, ClosingWhileTheFirstCheckpointIsWrittenKeepsIt) {
  Fakes fakes;
  auto busy = std::make_shared<std::promise<void>>();
  (void)fakes.persistence->afterSavesUnderWay([done = busy->get_future().share()] { done.wait(); });
  auto controller = std::make_unique<CorrectionController>(correctionScanArgsFor(), fakes.services());
  QFuture<void> scan = controller->scanFolder("/scans");
  settle();
  PendingScan& first = *fakes.scanner->scans[0];
  ASSERT_TRUE(first.onCheckpoint);
  // Reports two pages read out of an expected 30. The worker is held, so this checkpoint is queued
  // but not yet stored when the controller is disposed.
  first.onCheckpoint({page("a.png", "1"), page("b.png", "2")}, 30);
  settle();
  controller->dispose();
  controller.reset();
  busy->set_value();
  Fakes::waitUntilSaved([&] { return !fakes.persistence->hasSavesUnderWay(); });

  ASSERT_FALSE(fakes.sessions->saved.empty());
  const model::SavedScanSession& last = fakes.sessions->saved.back();
  // The last record decides what can be reopened. An empty closing save written after the
  // checkpoint would show here as 0 papers.
  EXPECT_EQ(last.papers.size(), 2u);
  EXPECT_TRUE(last.inProgress);
  EXPECT_EQ(last.expectedPaperCount, 30);
}

TEST(CorrectionScan, IncrementalScanAddsOnlyNewPapersOfNewStudents) {
  Fakes fakes;
  fakes.students->students = {student("S1", "", "100"), student("S2", "", "200"), student("S3", "", "300")};
  CorrectionController controller(correctionScanArgsFor(), fakes.services());
  QFuture<void> full = controller.scanFolder("/scans");
  settle();
  model::ScannedPaper disagreeing = page("k.png", "000000");
  // The key sheet says "د" for question 1 where the exam's key says "أ", so the controller must
  // raise a conflict and leave the choice open.
  disagreeing.detection.answers[0] = answer(1, {"د"});
  FakeScanner::deliver(*fakes.scanner->scans[0],
                       correctionScanSessionOf({page("a.png", "100"), page("b.png", "200"), disagreeing},
                                               correctionScanContent()));
  waitFor(full);
  ASSERT_TRUE(controller.state().pendingKeyConflict);
  // Selects a paper other than the first, so that a selection reset by the incremental scan would
  // be noticed.
  controller.selectPaper(1);
  const auto key = controller.answerKey();
  const auto seats = controller.state().seatByStudentId;

  QFuture<void> more = controller.incrementalScan("/scans");
  EXPECT_EQ(controller.state().phase, CorrectionPhase::scanning);
  EXPECT_EQ(controller.state().papers.size(), 3u); // kept while scanning
  settle();
  PendingScan& pending = *fakes.scanner->scans[1];
  // The names of the papers already held, key sheet included, go to the scanner so that it need
  // not read them again.
  EXPECT_EQ(pending.namesToSkip, (std::set<std::string>{"a.png", "b.png", "k.png"}));
  EXPECT_FALSE(pending.onCheckpoint);
  // The fake returns a.png although its name was to be skipped, so the controller has to filter
  // too. c.png belongs to S2, who already has a paper, and is dropped despite its nine answers.
  // d.png and e.png are both from S3, and e.png stays with two answers against one. f.png has no
  // barcode and is kept, which makes two papers added.
  FakeScanner::deliver(
      pending, correctionScanSessionOf({page("a.png", "100"), page("c.png", "200", 9),
                                        page("d.png", "300", 1), page("e.png", "300", 2), page("f.png", "")},
                                       correctionScanContent()));
  waitFor(more);
  EXPECT_EQ(files(controller.state()),
            (std::vector<std::string>{"a.png", "b.png", "k.png", "e.png", "f.png"}));
  EXPECT_EQ(controller.lastAddedCount(), 2);
  EXPECT_EQ(linked(controller.state(), 3), "S3");
  EXPECT_EQ(controller.state().selectedIndex, 1);
  EXPECT_TRUE(controller.state().pendingKeyConflict);
  // Neither the open conflict nor the key is touched by an incremental scan, so new papers are
  // scored on the same terms as the old ones.
  EXPECT_EQ(controller.answerKey(), key);
  EXPECT_EQ(controller.state().phase, CorrectionPhase::done);
  ASSERT_TRUE(controller.state().papers[3].scoring); // scored with the key in force
  // One save for the full scan and one for the incremental scan.
  EXPECT_EQ(fakes.sessions->saved.size(), 2u);
  EXPECT_EQ(fakes.sessions->saved[1].papers.size(), 5u);

  // Nothing new: nothing added.
  QFuture<void> nothing = controller.incrementalScan("/scans");
  settle();
  // A new file name alone is not enough: the student with number 100 already has a paper.
  FakeScanner::deliver(*fakes.scanner->scans[2],
                       correctionScanSessionOf({page("g.png", "100", 9)}, correctionScanContent()));
  waitFor(nothing);
  EXPECT_EQ(controller.lastAddedCount(), 0);
  EXPECT_EQ(controller.state().papers.size(), 5u);
}

TEST(CorrectionScan, CheckpointsOnlyInAFirstFullScanAndTheyOutliveACancel) {
  Fakes fakes;
  CorrectionController controller(correctionScanArgsFor(), fakes.services());
  QFuture<void> scan = controller.scanFolder("/scans");
  settle();
  PendingScan& first = *fakes.scanner->scans[0];
  ASSERT_TRUE(first.onCheckpoint);
  first.onCheckpoint({page("a.png", "1"), page("b.png", "2")}, 30);
  fakes.waitForSaves(1);
  EXPECT_TRUE(fakes.sessions->saved[0].inProgress);
  EXPECT_EQ(fakes.sessions->saved[0].expectedPaperCount, 30);
  EXPECT_EQ(fakes.sessions->saved[0].papers.size(), 2u);
  // The checkpoint is also what the controller itself now offers as its saved session, not just
  // what the store holds.
  EXPECT_EQ(controller.savedSession()->papers.size(), 2u);

  controller.cancelScan();
  EXPECT_EQ(controller.state().phase, CorrectionPhase::idle);
  first.onCheckpoint({page("a.png", "1"), page("b.png", "2"), page("c.png", "3")}, 30); // stale: ignored
  settle();
  EXPECT_EQ(fakes.sessions->saved.size(), 1u);
  // The stored papers stay: the final save after the cancel does not replace them.
  controller.dispose();
  model::SavedScanSession marker;
  marker.id = "marker";
  // The marker goes through the same persistence after dispose(), so once it is stored, a closing
  // save queued before it would be in the list as well. The loop below then checks that no record
  // of the exam has lost its papers.
  waitFor(fakes.persistence->saveRecord(std::make_shared<const model::SavedScanSession>(marker), "school-1"));
  EXPECT_EQ(fakes.sessions->saved.back().id, "marker");
  for (const auto& s : fakes.sessions->saved)
    if (s.id == "exam-1") {
      EXPECT_FALSE(s.papers.empty());
    }

  // A stored session with papers: a new full scan takes no checkpoints.
  Fakes again;
  CorrectionController rescanning(correctionScanArgsFor(), again.services());
  waitFor(rescanning.reopenSavedSession(fakes.sessions->saved[0]));
  // Takes no folder: the source folder of the reopened session is used again.
  QFuture<void> rescan = rescanning.rescan();
  settle();
  ASSERT_EQ(again.scanner->scans.size(), 1u);
  EXPECT_EQ(again.scanner->scans[0]->folder, fakes.sessions->saved[0].sourceFolder);
  // A checkpoint here would put a partial set of papers in place of the complete stored one, so
  // the old record stays until the new scan has finished.
  EXPECT_FALSE(again.scanner->scans[0]->onCheckpoint);
  FakeScanner::deliver(*again.scanner->scans[0],
                       correctionScanSessionOf({page("z.png", "9")}, correctionScanContent()));
  waitFor(rescan);
  EXPECT_EQ(files(rescanning.state()), std::vector<std::string>{"z.png"});
  ASSERT_FALSE(again.sessions->saved.empty());
  EXPECT_EQ(again.sessions->saved.back().papers.size(), 1u);

  // Cancelling an incremental scan keeps the papers.
  QFuture<void> incremental = rescanning.incrementalScan("/scans");
  settle();
  rescanning.cancelScan();
  // A cancel returns to done when there are papers to show; the first full scan above, which had
  // none, went back to idle.
  EXPECT_EQ(rescanning.state().phase, CorrectionPhase::done);
  EXPECT_EQ(rescanning.state().papers.size(), 1u);
  waitFor(incremental);
}

TEST(CorrectionScan, FailuresShowTheFriendlyMessageAndSaveNothing) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    const char* message;
  };
  // The file system case is recognised by its exception type, while the memory and permission
  // cases are plain runtime errors told apart by their text, "OutOfMemory" and "EACCES". What fits
  // none of these gets the general message. The order matters, because the general case is used
  // again below as cases[3].
  const Case cases[] = {
      {"file system", std::make_exception_ptr(correction::ScanFileSystemError("cannot list /scans")),
       "تعذّر الوصول إلى ملفات الأوراق. ربما نُقل المجلد أو حُذفت صوره — افتح المجلد مرة أخرى أو أعد تصوير "
       "الأوراق."},
      {"memory", std::make_exception_ptr(std::runtime_error("OutOfMemory while decoding")),
       "لم تكفِ ذاكرة الجهاز لهذه الدفعة. أغلق التطبيقات الأخرى وصحّح الأوراق على دفعات أصغر."},
      {"permission", std::make_exception_ptr(std::runtime_error("EACCES: denied")),
       "لا يملك التطبيق إذن قراءة هذا المجلد. اختر مجلدًا داخل مساحة التطبيق، أو امنح الإذن من إعدادات "
       "النظام."},
      {"anything else", std::make_exception_ptr(correction::ScanError("Scan worker crashed: x")),
       "تعذّر إكمال التصحيح. جرّب مرة أخرى، وإن تكرر الخطأ أرسل التفاصيل التقنية أدناه للدعم."},
  };
  for (const Case& c : cases) {
    // Fresh fakes for each case, so that the saved sessions and pending scans of one cannot affect
    // the next.
    Fakes fakes;
    CorrectionController controller(correctionScanArgsFor(), fakes.services());
    LogCapture log;
    QFuture<void> scan = controller.scanFolder("/scans");
    settle();
    FakeScanner::fail(*fakes.scanner->scans[0], c.error);
    waitFor(scan);
    EXPECT_EQ(controller.state().phase, CorrectionPhase::error) << c.name;
    EXPECT_EQ(controller.state().error, c.message) << c.name;
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(log.lines[0].starts_with("[error] Correction scan failed")) << c.name;
    EXPECT_TRUE(fakes.sessions->saved.empty()) << c.name;
  }

  // The real scan service on a folder that does not exist.
  Fakes fakes;
  CorrectionServices services = fakes.services();
  // Only the scanner is replaced by the real one; the store stays a fake, so it can still be
  // checked that nothing was saved.
  services.scanner = std::make_shared<ScanServiceScanner>(std::make_shared<correction::ScanSessionService>());
  CorrectionController controller(correctionScanArgsFor(), services);
  LogCapture log;
  QFuture<void> scan = controller.scanFolder("/no/such/folder");
  waitFor(scan);
  EXPECT_EQ(controller.state().phase, CorrectionPhase::error);
  // A folder that does not exist gets the general message and not the file system one. The exact
  // cause is kept apart in errorDetails, where it stays readable for support.
  EXPECT_EQ(controller.state().error, cases[3].message);
  EXPECT_EQ(controller.state().errorDetails, "Scan folder does not exist: /no/such/folder");
  EXPECT_TRUE(fakes.sessions->saved.empty());

  // An incremental scan that fails keeps the earlier papers on screen.
  QFuture<void> incremental = controller.incrementalScan("/no/such/folder");
  waitFor(incremental);
  // Looks at the last line because the log already holds the failure of the full scan, which is
  // worded differently.
  EXPECT_TRUE(log.lines.back().starts_with("[error] Incremental correction scan failed")) << log.lines.back();
}

// The exam has no key and nothing is put into the folder, yet exactly one issue is expected, so
// the empty folder adds none of its own. The check runs without a scan and gives its report
// through the future.
TEST(CorrectionScan, PreflightChecksTheLayoutTheFolderWouldBeReadWith) {
  Fakes fakes;
  veskar::testing::TempFolder folder;
  model::ExamCanvasConfig noKey = correctionScanContent(false);
  CorrectionController controller(correctionScanArgsFor(noKey), fakes.services());
  QFuture<ValidationReport> report = controller.preflightCheck(folder.path().string());
  waitFor(report);
  ASSERT_EQ(report.result().issues.size(), 1u);
  EXPECT_EQ(report.result().issues[0].code, "no_answer_key");
}

} // namespace
} // namespace veskar::correction
