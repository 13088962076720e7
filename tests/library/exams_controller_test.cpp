/*
 * Drives the exams controller through deletion, undo, rename, restore, copying and ordering, and
 * checks the stored lists together with the real directories. A deletion takes the record from the
 * store at once and leaves the directory until the undo window ends, which timers_.elapse() brings
 * about. The disk work then runs on the worker pool, so a test calls waitForWorkers() before it
 * expects that work done, unless the controller has waited itself.
 */
#include "exams_controller_fixture.h"
#include "library_ui_fixture.h"

#include "core/services/worker_pool.h"
#include "support/log_capture.h"

#include <QSemaphore>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using veskar::library::ExamsWriteBlockedException;
using veskar::library::testing::ExamsControllerTest;
using veskar::library::testing::sampleExam;
using veskar::library::testing::sampleFolder;
using veskar::model::Exam;
using veskar::model::ExternalFile;
using veskar::store::ExamFolderNameConflict;

namespace {

// Reduces a list to its ids in order, so one comparison checks both which exams are there and
// where they stand.
std::vector<std::string> ids(const std::vector<Exam>& exams) {
  std::vector<std::string> out;
  for (const auto& e : exams)
    out.push_back(e.id);
  return out;
}

// Makes a record alone. The file on disk is written separately, so two records can name the same
// path.
ExternalFile file(const std::string& id, const fs::path& path, std::optional<std::string> folder) {
  ExternalFile f;
  f.id = id;
  f.name = path.filename().string();
  f.path = path.string();
  f.folderId = std::move(folder);
  return f;
}

void examsControllerWrite(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Keeps every thread of the program's worker pool busy while it lives.
class HeldWorkers {
public:
  // Queues one blocking task per thread. Work queued later has no free thread until the gate
  // opens.
  HeldWorkers() {
    // Each task holds its own share of the gate, since it may still be running after this object
    // is gone.
    for (int i = 0; i < veskar::workerPool().maxThreadCount(); ++i)
      veskar::runOnWorkers([gate = gate_] {
        gate->acquire();
        gate->release();
      });
  }
  // One permit frees them all: the task that gets it gives it back, which lets the next one
  // through.
  ~HeldWorkers() { gate_->release(); }

private:
  std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>(0);
};

} // namespace

TEST_F(ExamsControllerTest, DeletedExamComesBackWithItsDirectoryWithinTheWindowAndIsGoneAfterIt) {
  library_.exams = {sampleExam("a", "الرياضيات"), sampleExam("b", "العلوم")};
  auto c = make();
  // Makes the directory on disk; filling library_.exams alone creates none.
  c->syncExamFolder(library_.exams[0]);
  examsControllerWrite(dirOf(library_.exams[0]) / "scan.png");

  c->deleteExam(c->exams()[0]);
  EXPECT_EQ(ids(library_.exams), (std::vector<std::string>{"b"})) << "the record leaves the store at once";
  EXPECT_TRUE(c->undoDeleteExam("a"));
  EXPECT_EQ(ids(c->exams()), (std::vector<std::string>{"b", "a"})) << "back at the end of the list";
  EXPECT_EQ(ids(library_.exams), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(fs::exists(dirOf(library_.exams[1]) / "scan.png"));
  timers_.elapse();
  // After the undo the stored order is b, a, so index 1 is the restored exam here and in the
  // deletion below.
  EXPECT_TRUE(fs::exists(dirOf(library_.exams[1]))) << "an undone deletion deletes nothing later";

  c->deleteExam(c->exams()[1]);
  timers_.elapse();
  ASSERT_TRUE(veskar::waitForWorkers());
  // The record has left the store, so the path is worked out again from an exam of the same name.
  EXPECT_FALSE(fs::exists(dirOf(sampleExam("a", "الرياضيات"))));
  EXPECT_FALSE(c->undoDeleteExam("a"));
}

// The end of the window hands the directory to the workers and returns; an exam made
// under the same name meanwhile waits for the deletion, and keeps its own directory.
TEST_F(ExamsControllerTest, TheDirectoryIsDeletedOnTheWorkersAndANewExamOfItsNameWaitsForIt) {
  library_.exams = {sampleExam("a", "الرياضيات")};
  auto c = make();
  c->syncExamFolder(library_.exams[0]);
  // Taken now, because the record it comes from leaves the list with the deletion.
  const fs::path dir = dirOf(library_.exams[0]);
  const fs::path scan = dir / "٢_الأوراق_الممسوحة" / "scan.png";
  examsControllerWrite(scan);
  c->deleteExam(library_.exams[0]);
  {
    // With every worker blocked, the deletion handed over by elapse() cannot run on them. The old
    // scan must still be gone when addExam returns, so addExam cannot just wait for a free thread.
    // The block ends before waitForWorkers(), which needs the threads back.
    const HeldWorkers held;
    timers_.elapse();
    EXPECT_TRUE(fs::exists(scan)) << "the UI thread deletes nothing itself";
    c->addExam(sampleExam("n", "الرياضيات"));
    EXPECT_FALSE(fs::exists(scan)) << "the old directory went before the new exam wrote its own";
    EXPECT_TRUE(fs::exists(dir / "exam.json"));
  }
  ASSERT_TRUE(veskar::waitForWorkers());
  EXPECT_TRUE(fs::exists(dir / "exam.json")) << "nothing of the new exam is deleted afterwards";
  // The path is the same as before, so the owner's id is what shows that the directory now belongs
  // to the new exam.
  EXPECT_EQ(veskar::store::examDirectoryOwner(dir).value_or(""), "n");
}

// Disposing counts as the end of the window: the directory goes without elapse(), and the undo is
// no longer offered.
TEST_F(ExamsControllerTest, DisposingInsideTheWindowDeletesAtOnce) {
  library_.exams = {sampleExam("a", "الرياضيات")};
  auto c = make();
  c->syncExamFolder(library_.exams[0]);
  const fs::path dir = dirOf(library_.exams[0]);
  c->deleteExam(library_.exams[0]);
  ASSERT_TRUE(fs::exists(dir));
  c->dispose();
  ASSERT_TRUE(veskar::waitForWorkers());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_FALSE(c->undoDeleteExam("a"));
}

TEST_F(ExamsControllerTest, FolderDeletionIsPreviewedAndUndoneWholeWithoutLosingAnotherRecordOfTheSamePath) {
  const fs::path outside = folder_ / "Documents" / "فيسكار" / "ملف.pdf";
  examsControllerWrite(outside);
  // f holds f1 and f2, while g stands beside it. Deleting f must therefore take two subfolders, e1
  // to e3 and x1, and leave g, e4 and x2, although x1 and x2 name the same file.
  library_.folders = {sampleFolder("f", "الفصل الأول", std::nullopt, 0),
                      sampleFolder("g", "آخر", std::nullopt, 1), sampleFolder("f1", "أ", "f", 0),
                      sampleFolder("f2", "ب", "f", 1)};
  library_.exams = {
      sampleExam("e1", "١", "", "", 5, false, "f"), sampleExam("e2", "٢", "", "", 5, false, "f1"),
      sampleExam("e3", "٣", "", "", 5, false, "f2"), sampleExam("e4", "٤", "", "", 5, false, "g")};
  library_.files = {file("x1", outside, "f"), file("x2", outside, "g")};
  auto c = make();

  const auto preview = c->previewFolderDeletion(library_.folders[0]);
  EXPECT_EQ(preview.subfolderCount, 2);
  EXPECT_EQ(ids(preview.exams), (std::vector<std::string>{"e1", "e2", "e3"}));
  ASSERT_EQ(preview.files.size(), 1u);
  // Index 2 is f1, which has no subfolder but holds e2, and one exam is enough for a preview that
  // is not empty.
  EXPECT_FALSE(c->previewFolderDeletion(library_.folders[2]).isEmpty());

  // A copy, because the deletion rewrites library_.folders, and the parents and orders are
  // compared after the undo.
  const auto folders = library_.folders;
  c->deleteFolder(folders[0]);
  EXPECT_EQ(library_.folders.size(), 1u);
  EXPECT_EQ(ids(c->exams()), (std::vector<std::string>{"e4"}));
  ASSERT_EQ(c->externalFiles().size(), 1u);

  ASSERT_TRUE(c->undoDeleteFolder("f"));
  EXPECT_EQ(library_.folders.size(), 4u);
  for (const auto& f : folders) {
    const auto* back = nav_.find(f.id);
    ASSERT_NE(back, nullptr) << f.id;
    EXPECT_EQ(back->parentId, f.parentId);
    EXPECT_EQ(back->order, f.order);
  }
  EXPECT_EQ(c->exams().size(), 4u);
  EXPECT_EQ(c->externalFiles().size(), 2u) << "the other record of the same path survives";
  // The undo came before the window ended, so the file itself was not touched.
  EXPECT_TRUE(fs::exists(outside));
}

// Both files have a record in the deleted folder. What decides between them is where they lie: one
// is under the Documents folder given to the controller, the other beside it.
TEST_F(ExamsControllerTest, FolderDeletionAfterTheWindowDeletesDirectoriesAndOnlyFilesInsideTheUserData) {
  const fs::path inside = folder_ / "Documents" / "فيسكار" / "داخل.pdf";
  const fs::path outside = folder_ / "elsewhere" / "خارج.pdf";
  examsControllerWrite(inside);
  examsControllerWrite(outside);
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("e1", "العلوم", "", "", 5, false, "f")};
  library_.files = {file("in", inside, "f"), file("out", outside, "f")};
  auto c = make();
  c->syncExamFolder(library_.exams[0]);
  const fs::path dir = dirOf(library_.exams[0]);
  veskar::testing::LogCapture log;
  c->deleteFolder(library_.folders[0]);
  // Up to here only the records are gone; the disk waits for the window to end.
  EXPECT_TRUE(fs::exists(dir) && fs::exists(inside));
  timers_.elapse();
  ASSERT_TRUE(veskar::waitForWorkers());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_FALSE(fs::exists(inside));
  EXPECT_TRUE(fs::exists(outside)) << "a stored path outside the user-data folder is never deleted";
  EXPECT_FALSE(c->undoDeleteFolder("f"));
}

// One round per list, each with a single load failing. Whichever it is, adding, renaming and
// restoring must all be refused, since saving from a partly loaded library could overwrite what
// was not read.
TEST_F(ExamsControllerTest, AnyFailedListBlocksEveryWriteBeforeItTouchesStoreOrDisk) {
  enum Failure { examsList, filesList, folderTree };
  for (Failure failure : {examsList, filesList, folderTree}) {
    SCOPED_TRACE(failure);
    // Clears the lists, the flags and the save count in place, so a round starts from nothing.
    library_ = {};
    library_.exams = {sampleExam("a", "الرياضيات")};
    library_.failExamsLoad = failure == examsList;
    library_.failFilesLoad = failure == filesList;
    library_.failFoldersLoad = failure == folderTree;
    auto c = make();
    ASSERT_TRUE(c->loadFailed());
    // The exams could be read again from here on, so the refusal has to come from the failure
    // remembered at load time.
    library_.failExamsLoad = false;
    const auto stored = library_.exams;
    EXPECT_THROW(c->addExam(sampleExam("b", "جديد")), ExamsWriteBlockedException);
    EXPECT_EQ(library_.exams, stored);
    EXPECT_EQ(library_.saves, 0);

    const Exam renamed = sampleExam("a", "اسم آخر");
    EXPECT_THROW(c->updateExam("a", renamed, sampleExam("a", "الرياضيات")), ExamsWriteBlockedException);
    // The rename must be refused before any directory is made under the new name.
    EXPECT_FALSE(fs::exists(dirOf(renamed)));
    veskar::library::ArchiveService{}.archiveExam(sampleExam("z", "قديم"), "school-1");
    EXPECT_THROW(c->restoreExam(sampleExam("z", "قديم")), ExamsWriteBlockedException);
    // A refused restore leaves the exam in the archive, where it would otherwise be lost from both
    // places.
    EXPECT_EQ(veskar::library::ArchiveService{}.getArchivedExams("school-1").size(), 1u);
    // The archive is not part of library_, so the reset at the top of the loop does not empty it.
    veskar::library::ArchiveService{}.deleteArchive("school-1", "z");
  }
}

// When the save throws, the exam returns to the controller's list and no timer is left running, so
// nothing deletes its directory later.
TEST_F(ExamsControllerTest, AFailedDeleteSavePutsTheExamBack) {
  library_.exams = {sampleExam("a", "الرياضيات")};
  auto c = make();
  library_.failExamsSave = true;
  EXPECT_THROW(c->deleteExam(library_.exams[0]), std::runtime_error);
  EXPECT_EQ(ids(c->exams()), (std::vector<std::string>{"a"}));
  EXPECT_EQ(timers_.running(), 0);
}

TEST_F(ExamsControllerTest, RenameAdoptsTheDirectoryItsOwnFlowMadeAndRefusesAnotherExamsDirectory) {
  const Exam before = sampleExam("a", "قديم");
  library_.exams = {before, sampleExam("b", "مأخوذ")};
  auto c = make();
  c->syncExamFolder(before);
  examsControllerWrite(dirOf(before) / "١_للطباعة" / "old.pdf", "old");
  examsControllerWrite(dirOf(before) / "answer_key.json", "old key");

  // The designer wrote its key side file under the new name before the store.
  const Exam after = sampleExam("a", "جديد");
  // This makes the new directory before the rename, holding a key file and no exam.json. It must
  // be taken over, with the old directory's files moved in.
  examsControllerWrite(dirOf(after) / "answer_key.json", "new key");
  c->updateExam("a", after);
  EXPECT_EQ(library_.exams[0].name(), "جديد");
  EXPECT_FALSE(fs::exists(dirOf(before)));
  EXPECT_TRUE(fs::exists(dirOf(after) / "١_للطباعة" / "old.pdf"));
  std::ifstream key(dirOf(after) / "answer_key.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(key), {}), "new key") << "the newer file wins";

  // Another exam's directory: refused, nothing changes.
  c->syncExamFolder(library_.exams[1]);
  const auto stored = library_.exams;
  EXPECT_THROW(c->updateExam("a", sampleExam("a", "مأخوذ")), ExamFolderNameConflict);
  EXPECT_EQ(library_.exams, stored);
  EXPECT_TRUE(fs::exists(dirOf(after) / "١_للطباعة" / "old.pdf"));
  EXPECT_TRUE(fs::exists(dirOf(library_.exams[1]) / "exam.json"));

  // A directory whose exam.json names another exam is not adopted either.
  const Exam stranger = sampleExam("s", "غريب");
  veskar::store::ExamFolderService dirs = directories();
  // This exam is in no list, so the refusal can only rest on the id in the directory's exam.json.
  dirs.writeExamJson(stranger);
  EXPECT_THROW(c->updateExam("a", sampleExam("a", "غريب")), ExamFolderNameConflict);
}

TEST_F(ExamsControllerTest, FolderOrderingCreatesAtTheEndAndStopsAtTheEdges) {
  // Siblings are ordered 0, 1, 2, so the new folder gets 3.
  library_.folders = {sampleFolder("p", "أب"), sampleFolder("c0", "أ", "p", 0),
                      sampleFolder("c1", "ب", "p", 1), sampleFolder("c2", "ج", "p", 2)};
  auto c = make();
  c->createFolder("د", "p");
  const auto children = nav_.childrenOf("p");
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children.back().name, "د");
  EXPECT_EQ(children.back().order, 3);

  const auto stored = library_.folders;
  // true moves a folder towards the front and false towards the end. At either edge there is no
  // neighbour to change with, and the stored list must stay equal.
  c->reorderFolder(children.front(), true);
  c->reorderFolder(children.back(), false);
  EXPECT_EQ(library_.folders, stored);
  // Moves c1 from second place to first, ahead of c0.
  c->reorderFolder(children[1], true);
  EXPECT_EQ(nav_.childrenOf("p")[0].id, "c1");
  // Counts the three folders given at the start and the one created.
  EXPECT_EQ(c->folderItemCounts().at("p"), 4);
}

TEST_F(ExamsControllerTest, RestoringAnExamAlreadyInTheLibraryAddsNoCopy) {
  library_.exams = {sampleExam("a", "الرياضيات")};
  auto c = make();
  veskar::library::ArchiveService{}.archiveExam(library_.exams[0], "school-1");
  // The exam was archived behind the controller's back, so it loads again to see it. The exam is
  // now in the library and in the archive at once, and restoring must only remove the archived
  // one.
  c->load();
  ASSERT_EQ(c->archivedExams().size(), 1u);
  c->restoreExam(c->archivedExams()[0]);
  EXPECT_EQ(ids(c->exams()), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(c->archivedExams().empty());
  EXPECT_TRUE(veskar::library::ArchiveService{}.getArchivedExams("school-1").empty());
}

TEST_F(ExamsControllerTest, ACopyNeverSharesTheDirectoryOfAPendingDeletion) {
  // b has the name a first copy of "X" would take. Its record is deleted below, but its directory
  // is still there and may come back by undo, so the copy has to become "X (نسخة) (2)".
  library_.exams = {sampleExam("a", "X"), sampleExam("b", "X (نسخة)")};
  auto c = make();
  c->syncExamFolder(library_.exams[1]);
  examsControllerWrite(dirOf(library_.exams[1]) / "scan.png");
  c->deleteExam(library_.exams[1]);
  const Exam copy = c->duplicateExam(c->exams()[0]);
  EXPECT_EQ(copy.name(), "X (نسخة) (2)");
  EXPECT_NE(copy.id, "a");
  // The id is stored a second time inside the config, and both must change to the copy's.
  EXPECT_EQ(copy.config->examId, copy.id);
}

TEST_F(ExamsControllerTest, TwoExamsWhoseNamesSanitiseAlikeNeverDeleteEachOthersFiles) {
  library_.exams = {sampleExam("a", "علوم/1"), sampleExam("b", "علوم?1")};
  auto c = make();
  c->syncExamFolder(library_.exams[0]);
  const fs::path dir = dirOf(library_.exams[0]);
  // The test means something only if both names give one directory, so this is checked first: "/"
  // and "?" are replaced alike.
  ASSERT_EQ(dir, dirOf(library_.exams[1]));
  c->deleteExam(library_.exams[0]);
  timers_.elapse();
  EXPECT_TRUE(fs::exists(dir)) << "exam b still uses the directory";
}

TEST_F(ExamsControllerTest, ARenameOntoTheDirectoryItsOwnFlowMadeKeepsEveryFileOfBothAndTouchesNoOtherExam) {
  const Exam before = sampleExam("a", "قديم");
  const Exam other = sampleExam("b", "آخر");
  library_.exams = {before, other};
  auto c = make();
  c->syncExamFolder(before);
  c->syncExamFolder(other);
  examsControllerWrite(dirOf(before) / "١_للطباعة" / "أوراق_الطباعة.pdf", "printed before");
  examsControllerWrite(dirOf(before) / "ملاحظات.txt", "mine");
  // Has the same file name as the sheets being merged, so a mix-up between the exams would show in
  // its text.
  examsControllerWrite(dirOf(other) / "١_للطباعة" / "أوراق_الطباعة.pdf", "other's sheets");

  // The folder page already moved part of the exam under its new name and wrote its record.
  const Exam after = sampleExam("a", "جديد");
  // The exam.json written here carries the id a, which marks the directory as this exam's own, so
  // the rename merges into it and is not refused.
  directories().writeExamJson(after);
  examsControllerWrite(dirOf(after) / "١_للطباعة" / "أوراق_الطباعة.pdf", "printed after");
  c->updateExam("a", after);

  EXPECT_EQ(library_.exams[0].name(), "جديد");
  EXPECT_FALSE(fs::exists(dirOf(before)));
  // Reads a whole file as text, since the checks depend on which version ended up under which
  // name.
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const fs::path print = dirOf(after) / "١_للطباعة";
  // Both directories had a file of this name. The one already under the new name keeps it, and the
  // one moved in gets " (2)".
  EXPECT_EQ(read(print / "أوراق_الطباعة.pdf"), "printed after");
  EXPECT_EQ(read(print / "أوراق_الطباعة (2).pdf"), "printed before") << "kept beside, never deleted";
  EXPECT_EQ(read(dirOf(after) / "ملاحظات.txt"), "mine");
  EXPECT_EQ(read(dirOf(other) / "١_للطباعة" / "أوراق_الطباعة.pdf"), "other's sheets");
}
