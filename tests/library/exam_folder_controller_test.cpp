/*
 * Runs an exam folder controller over real files placed where the fixture's service says, with the
 * saved correction and the students supplied by the harness. A test writes files, starts a load
 * with bootstrap or refresh, and waits in settle before it reads counts, batches or errors. The
 * harness's fields are read when a load asks for them, so a changed field or file shows only after
 * another load. The expectations cover which source wins when several could give a number, and
 * what stays on show when a load fails.
 */
#include "library/services/exam_folder_controller.h"

#include "store/exam_folder_test_support.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
using veskar::library::ExamFolderController;
using veskar::library::ExamFolderRecords;
using veskar::model::SavedScannedPaper;
using veskar::model::SavedScanSession;
using veskar::model::Student;
using veskar::store::PrintBatch;

namespace {

// A null student makes a paper matched to nobody. The absence mark is set only on request, so
// other papers keep the field's default.
SavedScannedPaper paper(const std::string& file, std::optional<std::string> student, bool key = false,
                        bool absent = false) {
  SavedScannedPaper p;
  p.filePath = "/scans/" + file;
  p.fileName = file;
  p.matchedStudentId = std::move(student);
  p.isDesignatedKey = key;
  if (absent) p.manualAbsent = true;
  return p;
}

Student student(const std::string& id) {
  Student s;
  s.id = id;
  s.name = "طالب " + id;
  return s;
}

// The temporary stream closes at the end of the statement, so the bytes are written out before a
// controller lists the folder. An existing file is replaced.
void write(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A controller over the fixture school, with records held by the test.
struct Harness {
  veskar::testing::ExamFolderFixture fx;
  std::optional<SavedScanSession> saved;
  bool savedFails = false;
  std::vector<Student> roster;
  // Declared last and so destroyed first, while the service and the fields its callbacks read
  // still exist.
  std::unique_ptr<ExamFolderController> controller;

  Harness() {
    // The callbacks hold this harness's address, so it has to stay where it was built.
    ExamFolderRecords r;
    r.savedSession = [this](const std::string&, const std::string&) {
      if (savedFails) throw std::runtime_error("bad record");
      // The reader carries its own copy of the session taken at the time of asking, so it does not
      // look at the field again. The failure above is thrown before any reader exists.
      return [saved = saved] { return veskar::store::ScanSessionRepositoryImpl::ExamRead{saved, {}}; };
    };
    r.roster = [this](const std::string&, const std::string&) { return roster; };
    r.deleteSession = [this](const std::string&, const std::string&) { saved.reset(); };
    controller = std::make_unique<ExamFolderController>(*fx.service, r, "school-1");
  }
  void settle() {
    veskar::test::waitUntil([&] { return controller->runningReloads() == 0; });
  }
};

veskar::model::Exam scopedExam(const std::string& name, std::optional<std::string> node = "n1") {
  auto exam = veskar::testing::namedExam(name, "exam-1");
  // The outer optional is set either way and the inner one carries the node, so a null node asks
  // for an exam without a scope, not for an unchanged one.
  return exam.copyWith({.scopeNodeId = std::optional<std::optional<std::string>>(node)});
}

} // namespace

TEST(ExamFolderController, PrintedCountComesFromThePrintedStudentsAndElseFromTheFiles) {
  Harness h;
  const auto exam = scopedExam("الرياضيات");
  const fs::path print = h.fx.service->getPrintDirPath(exam);
  write(print / "أوراق_الطباعة.pdf");
  write(print / "نموذج_الإجابة.pdf");
  std::vector<std::string> ids;
  for (int i = 0; i < 30; ++i)
    ids.push_back("s" + std::to_string(i));
  // Thirty recorded students against one sheet PDF: the count of 30 below can come only from this
  // record.
  h.fx.service->writePrintedStudents(exam, ids);
  h.saved = SavedScanSession{};
  // The second paper has no student and still counts as scanned, hence 2.
  h.saved->papers = {paper("a.png", "s1"), paper("b.png", std::nullopt)};
  h.controller->bootstrap(exam);
  EXPECT_TRUE(h.controller->loading());
  h.settle();
  ASSERT_FALSE(h.controller->loadError()) << *h.controller->loadError();
  auto stats = h.controller->correctionStats();
  EXPECT_EQ(stats.printedCount, 30);
  EXPECT_EQ(stats.scannedCount, 2);
  ASSERT_TRUE(stats.printedAt);

  // Empty text, broken JSON and JSON of the wrong shape all make the record unusable. The files
  // are then counted: two PDFs less the answer key give 1.
  for (const char* garbage : {"", "{not json", "[]"}) {
    write(h.fx.service->getPrintedStudentsPath(exam), garbage);
    h.controller->refresh();
    h.settle();
    EXPECT_EQ(h.controller->correctionStats().printedCount, 1)
        << "students' sheet files, the key left out, for \"" << garbage << "\"";
  }
}

TEST(ExamFolderController, TestSheetsAloneArePrintedNothing) {
  Harness h;
  const auto exam = scopedExam("العلوم");
  write(h.fx.service->getOmrTestDirPath(exam) / "test1.pdf");
  h.controller->bootstrap(exam);
  h.settle();
  const auto stats = h.controller->correctionStats();
  EXPECT_EQ(stats.printedCount, 0);
  EXPECT_FALSE(stats.printedAt);
  // Without a print batch the answer falls back to the exam's own folder, with no paths in it.
  const auto papers = h.controller->newestPrintBatchPapers();
  EXPECT_EQ(papers.folder, h.fx.service->getExamFolderPath(exam));
  EXPECT_TRUE(papers.paths.empty());

  // Both a loose PDF and a print folder now exist. The print folder is chosen, and its single file
  // is the one path returned.
  write(h.fx.service->getExamFolderPath(exam) / "loose.pdf");
  write(h.fx.service->getPrintDirPath(exam) / "أوراق_الطباعة.pdf");
  h.controller->refresh();
  h.settle();
  const auto newest = h.controller->newestPrintBatchPapers();
  EXPECT_EQ(newest.folder, h.fx.service->getPrintDirPath(exam));
  ASSERT_EQ(newest.paths.size(), 1u);
}

TEST(ExamFolderController, ACorrectedScansFolderIsNoLongerPending) {
  Harness h;
  const auto exam = scopedExam("العلوم");
  const fs::path scans = h.fx.service->getScansDirPath(exam);
  write(scans / "p1.png");
  h.controller->bootstrap(exam);
  h.settle();
  EXPECT_EQ(h.controller->pendingBatches().size(), 1u) << "no saved correction";
  EXPECT_TRUE(h.controller->correctionStarted());
  // An empty source leaves the batch pending. The other three spell the same folder plainly, with
  // a closing slash and with a closing dot, so the match cannot rest on the raw text alone.
  for (const std::string& source :
       {std::string(), scans.string(), scans.string() + "/", (scans / ".").string()}) {
    h.saved = SavedScanSession{};
    h.saved->sourceFolder = source;
    h.controller->refresh();
    h.settle();
    EXPECT_EQ(h.controller->pendingBatches().size(), source.empty() ? 1u : 0u) << source;
  }
}

TEST(ExamFolderController, MissingStudentsIgnoreKeySheetsAndCountAbsentPapersAsPresent) {
  Harness h;
  h.roster = {student("a"), student("b"), student("c"), student("d")};
  h.saved = SavedScanSession{};
  // Student a has a paper, b has only a key sheet, c is marked absent and d has nothing. That
  // leaves b and d missing.
  h.saved->papers = {paper("1.png", "a"), paper("2.png", "b", true), paper("3.png", "c", false, true)};
  h.controller->bootstrap(scopedExam("العلوم"));
  h.settle();
  std::vector<std::string> missing;
  for (const auto& s : h.controller->missingStudents())
    missing.push_back(s.id);
  EXPECT_EQ(missing, (std::vector<std::string>{"b", "d"}));

  // The harness still offers four students, so the empty roster below comes from the exam having
  // no scope.
  h.controller->updateExam(scopedExam("العلوم", std::nullopt));
  h.controller->refresh();
  h.settle();
  EXPECT_TRUE(h.controller->roster().empty()) << "no scope, no roster";
  EXPECT_TRUE(h.controller->missingStudents().empty());
}

TEST(ExamFolderController, HelpersDropKeySheetsAndReadTheFirstDate) {
  using veskar::library::batchDateLabel;
  using veskar::library::withoutAnswerKey;
  // The file's name decides, not its folder: the last path stays although its folder is named like
  // a key. A numbered key and a path with backslashes are recognised too.
  EXPECT_EQ(withoutAnswerKey({"/p/أوراق_الطباعة.pdf", "/p/answer_key.pdf", "/p/نموذج_الإجابة.pdf",
                              "C:\\x\\نموذج_الإجابة_2.pdf", "/نموذج_الإجابة/a.pdf"}),
            (std::vector<std::string>{"/p/أوراق_الطباعة.pdf", "/نموذج_الإجابة/a.pdf"}));
  // The first of two dates is taken and turned from year-month-day to day/month/year. A name
  // without a date comes back unchanged.
  EXPECT_EQ(batchDateLabel("a 2025-03-05 b 2025-04-01"), "05/03/2025");
  EXPECT_EQ(batchDateLabel("١_للطباعة"), "١_للطباعة");
}

TEST(ExamFolderController, DeletingFilesCountsOnlyRealFailures) {
  Harness h;
  const auto exam = scopedExam("العلوم");
  const fs::path dir = h.fx.service->getPrintDirPath(exam);
  write(dir / "a.pdf");
  h.controller->bootstrap(exam);
  h.settle();
  // One file is deleted and the other was never there. A file already gone is no failure, so the
  // count is 0. The deletion also starts the reload that the next settle waits for.
  EXPECT_EQ(h.controller->deleteFiles({(dir / "a.pdf").string(), (dir / "gone.pdf").string()}), 0);
  EXPECT_FALSE(fs::exists(dir / "a.pdf"));
  h.settle();
  EXPECT_TRUE(h.controller->contents()->printBatches.empty());
}

TEST(ExamFolderController, FailuresKeepWhatWasShownAndSayWhatWentWrong) {
  Harness h;
  const auto exam = scopedExam("العلوم");
  write(h.fx.service->getPrintDirPath(exam) / "a.pdf");
  // Only the saved correction fails here. The folder is still listed, so contents are present
  // beside the failure flag.
  h.savedFails = true;
  h.controller->bootstrap(exam);
  h.settle();
  EXPECT_TRUE(h.controller->savedLoadFailed());
  EXPECT_FALSE(h.controller->savedSession());
  ASSERT_TRUE(h.controller->contents());

  // The exam's directory turns into a file: the listing fails, the old values stay.
  const fs::path dir = h.fx.service->getExamFolderPath(exam);
  fs::remove_all(dir);
  write(dir, "not a folder");
  h.controller->refresh();
  h.settle();
  EXPECT_TRUE(h.controller->loadError());
  EXPECT_FALSE(h.controller->loading());
  EXPECT_EQ(h.controller->contents()->printBatches.size(), 1u);

  // The error is cleared and loading is shown as soon as the call returns, with no wait for the
  // new result.
  h.controller->retryAfterLoadError();
  EXPECT_TRUE(h.controller->loading());
  EXPECT_FALSE(h.controller->loadError());

  PrintBatch outside;
  outside.dirPath = h.fx.tmp / "elsewhere";
  // The folder is created so that the refusal cannot be put down to a missing one: it lies outside
  // the exam's folder.
  fs::create_directories(outside.dirPath);
  EXPECT_FALSE(h.controller->deleteBatch(outside));
  EXPECT_EQ(h.controller->runningReloads(), 0) << "a refused deletion reloads nothing";
}
