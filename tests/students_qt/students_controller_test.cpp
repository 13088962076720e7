/*
 * Tests StudentsController over a real record store in a temporary folder, seeded with the fixture
 * school. A test makes a controller, calls initialize and then its operations, and compares three
 * views of the outcome: the controller's lists, the records in the boxes, and the toasts gathered
 * by the fixture. Write positions of the boxes reveal whether an operation wrote anything.
 * Debounced notifications run on a fake clock, while background results and imports need the Qt
 * event loop to turn. Closing a box is how the tests make a read or a write fail.
 */
#include "store/record_store_test_support.h"
#include "support/fake_clock.h"
#include "support/fixture_school.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include "core/bidi.h"
#include "students/services/students_controller.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace veskar::students {
namespace {

using Json = nlohmann::ordered_json;
using model::OrgStructure;
using model::Student;
using veskar::testing::fixtureId;
using veskar::testing::kFixtureSchoolId;

using Toast = std::pair<ToastKind, std::string>;

class StudentsControllerTest : public ::testing::Test {
protected:
  // The service has to be initialised before the fixture school can be written into its boxes.
  void SetUp() override {
    recordStore.service->initialize();
    veskar::testing::seedFixtureSchool(*recordStore.service);
  }
  // Builds a controller without starting it, so a test can still prepare records or close a box
  // before initialize. The controller gets plain pointers to fixture members and a callback that
  // captures the fixture; a controller local to a test body is destroyed before them.
  std::unique_ptr<StudentsController> make(const std::string& school = kFixtureSchoolId) {
    StudentsControllerServices services;
    services.recordStore = recordStore.service.get();
    services.structures = &structures;
    services.toasts = [this](ToastKind kind, const std::string& message) {
      toasts.emplace_back(kind, message);
    };
    // Timers come from the fake clock, so they fire when a test advances it and not with real
    // time.
    services.timers = clock.factory();
    return std::make_unique<StudentsController>(school, std::move(services));
  }
  // Starts a controller and drops the toasts of the start, so that a test sees just the messages
  // of its own operations.
  std::unique_ptr<StudentsController> started() {
    auto c = make();
    c->initialize();
    toasts.clear();
    return c;
  }
  std::shared_ptr<store::Box> box(const char* name) { return recordStore.service->getBox(name); }
  // Counts the records of one school by key prefix, straight from the store and not from the
  // controller's lists.
  std::size_t stored(const char* name, const std::string& school = kFixtureSchoolId) {
    return box(name)->keysWithPrefix(school + "_").size();
  }
  // Reads one stored record. The key must exist, since the result of find is dereferenced
  // unchecked.
  Json record(const char* boxName, const std::string& key) { return *box(boxName)->find(key); }
  // The toasts' words, without the direction marks around the names in them.
  std::vector<Toast> words() const {
    std::vector<Toast> out;
    for (const auto& [kind, message] : toasts)
      out.emplace_back(kind, withoutBidiControls(message));
    return out;
  }

  // The order of these members matters: the store is built in the folder and the structure service
  // on the store, and destruction runs the other way round.
  veskar::testing::TempFolder root;
  store::testing::TestRecordStore recordStore{root.path()};
  store::OrgStructureService structures{*recordStore.service};
  veskar::testing::FakeClock clock;
  std::vector<Toast> toasts;
};

TEST_F(StudentsControllerTest, NodesAreRefusedOrAddedLast) {
  auto c = started();
  // The write position moves with each write, so an equal value after the three refusals shows
  // that nothing reached the box.
  const auto before = box("org_nodes")->writePosition();
  EXPECT_EQ(c->addNode("   ", std::nullopt, 0), std::nullopt);
  EXPECT_EQ(c->addNode("فصل جديد", fixtureId("class1a"), 0), std::nullopt);
  // An unknown parent is refused without a toast, hence two messages for three calls.
  EXPECT_EQ(c->addNode("x", std::string("nowhere"), 0), std::nullopt);
  EXPECT_EQ(words(), (std::vector<Toast>{{ToastKind::error, "الاسم مطلوب"},
                                         {ToastKind::error, "فصل لا يحتوي على مستويات فرعية"}}));
  EXPECT_EQ(box("org_nodes")->writePosition(), before);

  toasts.clear();
  // The new node comes out with tier 1 and sort order 3, so neither is taken from the 4 passed
  // here. The name is trimmed and the parent is expanded to show the new child.
  const auto grade = c->addNode("  الصف الثالث ", fixtureId("stage1"), 4);
  ASSERT_TRUE(grade);
  EXPECT_EQ(words(), (std::vector<Toast>{{ToastKind::success, "تم إضافة صف بنجاح"}}));
  EXPECT_EQ(grade->name, "الصف الثالث");
  EXPECT_EQ(grade->tierIndex, 1);
  EXPECT_EQ(grade->sortOrder, 3); // after the home-study grade
  EXPECT_TRUE(grade->id.starts_with(std::string(kFixtureSchoolId) + "_"));
  // An id is the school's id, an underscore and a UUID of 36 characters.
  EXPECT_EQ(grade->id.size(), std::string(kFixtureSchoolId).size() + 1 + 36);
  EXPECT_TRUE(c->isExpanded(fixtureId("stage1")));
  EXPECT_EQ(model::OrgNode::fromJson(record("org_nodes", grade->id)), *grade);
  EXPECT_EQ(c->childrenOf(fixtureId("stage1")).back().id, grade->id);
}

TEST_F(StudentsControllerTest, StudentNumbersAreUniqueInTheSchool) {
  // A student whose class is gone still holds its number.
  Student orphan;
  // Saved through the repository before the controller starts, because addStudent would not be a
  // way to get a student into a node that does not exist.
  orphan.id = fixtureId("orphan");
  orphan.nodeId = fixtureId("gone");
  orphan.name = "يتيم";
  orphan.academicNumber = "777";
  store::StudentRepository(*recordStore.service).save(orphan);
  auto c = started();
  EXPECT_EQ(c->studentsOf(fixtureId("gone")).size(), 1u);

  // Numbers are compared after trimming, so " 777 " meets the orphan's 777. The toast names the
  // student who holds the number.
  EXPECT_EQ(c->addStudent("طالب", std::string(" 777 "), false, fixtureId("class1a")), std::nullopt);
  EXPECT_EQ(c->addStudent("طالب", std::string("12345"), false, fixtureId("class1b")), std::nullopt);
  EXPECT_EQ(c->addStudent("  ", std::nullopt, false, fixtureId("class1b")), std::nullopt);
  EXPECT_EQ(words(), (std::vector<Toast>{{ToastKind::error, "رقم الطالب موجود مسبقًا: يتيم"},
                                         {ToastKind::error, "رقم الطالب موجود مسبقًا: أحمد محمد علي"},
                                         {ToastKind::error, "اسم الطالب مطلوب"}}));
  // A number of nothing but spaces counts as no number, so it cannot clash with another blank one.
  const auto blank = c->addStudent("سالم", std::string("   "), true, fixtureId("class1b"));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->academicNumber, std::nullopt);
  EXPECT_EQ(blank->sortOrder, 3);
  EXPECT_TRUE(blank->isExternal);
  EXPECT_EQ(Student::fromJson(record("students", blank->id)), *blank);
  // The second argument leaves one student out of the search, so a student's own number is no
  // conflict with itself.
  EXPECT_EQ(c->existingWithAcademicNumber("12345", fixtureId("st01")), std::nullopt);
  EXPECT_EQ(c->existingWithAcademicNumber("12345")->id, fixtureId("st01"));

  toasts.clear();
  // A copy, not a reference: the move takes this student out of the list it is read from, and its
  // id is still needed afterwards.
  const Student moving = c->studentsOf(fixtureId("class1a")).front();
  c->moveStudent(moving, fixtureId("class1b"));
  EXPECT_EQ(words(), (std::vector<Toast>{{ToastKind::success, "تم نقل \"أحمد محمد علي\" إلى \"ب\""}}));
  const Student moved = c->studentsOf(fixtureId("class1b")).back();
  EXPECT_EQ(moved.id, moving.id);
  // A moved student goes to the end of the target class: the student added above has 3, so this
  // one gets 4.
  EXPECT_EQ(moved.sortOrder, 4);
  EXPECT_EQ(Student::fromJson(record("students", moving.id)), moved);
  EXPECT_EQ(c->studentsOf(fixtureId("class1a")).size(), 5u);
}

TEST_F(StudentsControllerTest, ImportSkipsUsedAndRepeatedNumbers) {
  auto c = started();
  // Each incoming student carries the same id and the external flag, to show that the import
  // replaces the first and clears the second.
  auto incoming = [](std::string name, std::optional<std::string> number) {
    Student s;
    s.id = "incoming";
    s.name = std::move(name);
    s.academicNumber = std::move(number);
    s.isExternal = true;
    return s;
  };
  const auto before = box("students")->writePosition();
  // An empty import returns zeros and writes nothing.
  EXPECT_EQ(c->importStudents(fixtureId("class2a"), {}), (std::pair{0, 0}));
  EXPECT_EQ(box("students")->writePosition(), before);
  try {
    c->importStudents("nowhere", {incoming("a", {})});
    ADD_FAILURE();
  } catch (const StudentsStateError& e) {
    EXPECT_STREQ(e.what(), "لا يمكن استيراد الطلاب — المجموعة nowhere غير موجودة");
  }
  // "55 " repeats " 55" once both are trimmed, and 30001 belongs to a student of the school
  // already. The two others with numbers and the one without are added, which gives 3 added and 2
  // skipped.
  EXPECT_EQ(c->importStudents(fixtureId("class2a"),
                              {incoming("أ", " 55"), incoming("ب", "56"), incoming("ج", "55 "),
                               incoming("د", "30001"), incoming("هـ", std::nullopt)}),
            (std::pair{3, 2}));
  const auto& list = c->studentsOf(fixtureId("class2a"));
  ASSERT_EQ(list.size(), 5u);
  // Starts at 2 because the class already had two students, with the new ones appended in their
  // incoming order.
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_NE(list[i].id, "incoming");
    EXPECT_TRUE(list[i].id.starts_with(std::string(kFixtureSchoolId) + "_"));
    EXPECT_EQ(list[i].sortOrder, static_cast<std::int64_t>(i));
    EXPECT_FALSE(list[i].isExternal);
    EXPECT_EQ(Student::fromJson(record("students", list[i].id)), list[i]);
  }
  EXPECT_EQ(list[2].academicNumber, "55");
  EXPECT_EQ(list[4].academicNumber, std::nullopt);
  // The synchronous import tells its counts through the return value and leaves messages to the
  // caller.
  EXPECT_TRUE(toasts.empty());
}

TEST_F(StudentsControllerTest, DeletingATopNodeRemovesItsSubtreeAndStudents) {
  auto c = started();
  // The counts reach down through all levels: 12 students lie under the stage, 9 of them under its
  // first grade.
  EXPECT_EQ(c->studentCountUnder(fixtureId("stage1")), 12u);
  EXPECT_EQ(c->studentCountUnder(fixtureId("grade1")), 9u);
  c->deleteNode(fixtureId("stage1"));
  EXPECT_EQ(words(), (std::vector<Toast>{{ToastKind::success, "تم حذف مرحلة"}}));
  // The boxes are checked as well as the controller, since a subtree removed from the lists alone
  // would return at the next start.
  EXPECT_EQ(stored("org_nodes"), 0u);
  EXPECT_EQ(stored("students"), 0u);
  EXPECT_FALSE(c->hasNodes());
  EXPECT_TRUE(c->studentsOf(fixtureId("class1a")).empty());
}

TEST_F(StudentsControllerTest, ReorderWritesOnlyWhatMovesAndNotifiesOnce) {
  auto c = started();
  QSignalSpy spy(c.get(), &StudentsController::changed);
  const auto before = box("org_nodes")->writePosition();
  // This is the order the children already have, so no record changes, yet listeners are told
  // once.
  c->reorderChildren({fixtureId("grade1"), fixtureId("grade2"), fixtureId("home")});
  EXPECT_EQ(box("org_nodes")->writePosition(), before);
  EXPECT_EQ(spy.size(), 1);
  // The given positions become the sort orders 0, 1 and 2. An id that matches no child is ignored
  // instead of failing the whole reorder.
  c->reorderChildren({fixtureId("home"), fixtureId("grade1"), fixtureId("grade2"), "missing"});
  std::vector<std::string> order;
  for (const auto& n : c->childrenOf(fixtureId("stage1")))
    order.push_back(n.id);
  EXPECT_EQ(order, (std::vector<std::string>{fixtureId("home"), fixtureId("grade1"), fixtureId("grade2")}));
  EXPECT_EQ(record("org_nodes", fixtureId("grade2"))["sortOrder"], 2);
}

// Baking sets the external flag on students of home-study classes during the first start, then
// stores a marker per school so that later starts leave the flags alone.
TEST_F(StudentsControllerTest, HomeStudyFlagsAreBakedOnce) {
  Student pupil;
  pupil.id = fixtureId("homeless");
  pupil.nodeId = fixtureId("home1");
  pupil.name = "منزلي";
  pupil.sortOrder = 1;
  // Saved without the external flag, as a record from before the baking would be.
  store::StudentRepository(*recordStore.service).save(pupil);
  auto c = make();
  c->initialize();
  EXPECT_TRUE(Student::fromJson(record("students", pupil.id)).isExternal);
  EXPECT_TRUE(c->studentsOf(fixtureId("home1")).back().isExternal);
  // A student of an ordinary class is not touched.
  EXPECT_FALSE(Student::fromJson(record("students", fixtureId("st01"))).isExternal);
  EXPECT_EQ(record("settings", StudentsController::bakedMarkerOf(kFixtureSchoolId)), true);

  const auto before = box("students")->writePosition();
  // This write puts the flag back to false and moves the write position, so the position is taken
  // again before the second start. With the marker present, initialize must write nothing more.
  store::StudentRepository(*recordStore.service).save(pupil); // not external again
  const auto afterReset = box("students")->writePosition();
  EXPECT_GT(afterReset, before);
  c->initialize();
  EXPECT_EQ(box("students")->writePosition(), afterReset);
  EXPECT_FALSE(c->studentsOf(fixtureId("home1")).back().isExternal);
}

TEST_F(StudentsControllerTest, AFailingReloadStillBakesItsMarker) {
  auto c = make();
  // With the box closed, loading the students fails inside initialize. The failure ends in a
  // single toast, loading is switched off again, and the marker is stored all the same.
  box("students")->close();
  c->initialize();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_TRUE(toasts[0].second.starts_with("تعذر تحميل الطلاب: ")) << toasts[0].second;
  EXPECT_FALSE(c->loading());
  EXPECT_EQ(record("settings", StudentsController::bakedMarkerOf(kFixtureSchoolId)), true);
}

TEST_F(StudentsControllerTest, TierCountChangesOnlyWithoutNodes) {
  auto c = started();
  c->applyStructure(OrgStructure::defaultsFor(model::OrgTemplate::university));
  EXPECT_EQ(words(),
            (std::vector<Toast>{
                {ToastKind::error, "لا يمكن تغيير عدد المستويات بعد إضافة بيانات — احذف المستويات أولاً"}}));
  EXPECT_EQ(c->structure(), OrgStructure::defaults());
  // The institute template is accepted while nodes exist, unlike the university one with its four
  // tiers: what is refused is a different number of tiers, not a different naming.
  const OrgStructure renamed = OrgStructure::defaultsFor(model::OrgTemplate::institute);
  c->applyStructure(renamed);
  EXPECT_EQ(c->structure(), renamed);
  EXPECT_EQ(record("settings", store::OrgStructureService::keyOf(kFixtureSchoolId)), renamed.toJson());

  // A school without any nodes or stored structure asks for setup, and there a different tier
  // count is allowed.
  auto empty = make("5b9d0c4e-0000-4000-8000-000000000001");
  empty->initialize();
  EXPECT_TRUE(empty->needsStructureSetup());
  empty->applyStructure(OrgStructure::defaultsFor(model::OrgTemplate::university));
  EXPECT_FALSE(empty->needsStructureSetup());
  EXPECT_EQ(empty->structure().tiers.size(), 4u);
}

// The write has to succeed before the structure in memory changes. With the settings box closed,
// applyStructure returns false, keeps the old structure and emits no change.
TEST_F(StudentsControllerTest, AStructureWriteThatFailsIsToldAndChangesNothing) {
  auto c = started();
  QSignalSpy spy(c.get(), &StudentsController::changed);
  box("settings")->close();
  EXPECT_FALSE(c->applyStructure(OrgStructure::defaultsFor(model::OrgTemplate::institute)));
  EXPECT_EQ(words(), (std::vector<Toast>{{ToastKind::error, "تعذّر حفظ الهيكل — لم يتغير شيء"}}));
  EXPECT_EQ(c->structure(), OrgStructure::defaults());
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(StudentsControllerTest, ExpandTogglesAreCoalescedAndDisposeSilences) {
  auto c = started();
  QSignalSpy spy(c.get(), &StudentsController::changed);
  // Each toggle restarts the wait of 100 ms. The toggles fall at 0, 50 and 100, so the signal is
  // due at 200: still silent at 199, sent once at 200. A wait counted from the first toggle would
  // have fired at 100.
  c->toggleExpand("a");
  clock.advance(50);
  c->toggleExpand("b");
  clock.advance(50);
  c->toggleExpand("a");
  EXPECT_EQ(spy.size(), 0);
  clock.advance(99);
  EXPECT_EQ(spy.size(), 0);
  clock.advance(1);
  EXPECT_EQ(spy.size(), 1);
  // Toggled twice, so it is closed again; the single signal covers the final state of both ids.
  EXPECT_FALSE(c->isExpanded("a"));
  EXPECT_TRUE(c->isExpanded("b"));

  const long long revision = c->revision();
  // After dispose a notification still raises the revision but no longer emits the signal.
  c->dispose();
  c->notifyListeners();
  EXPECT_EQ(c->revision(), revision + 1);
  EXPECT_EQ(spy.size(), 1);
}

// The results are derived away from the UI thread; a session that cannot be read is
// still copied to the quarantine box, and one that can counts for its students.
TEST_F(StudentsControllerTest, ResultsArriveAfterInitializeReturns) {
  model::SavedScanSession session;
  session.id = session.examId = "e1";
  session.databaseId = kFixtureSchoolId;
  session.label = "scans";
  session.sourceFolder = "/scans";
  model::SavedScannedPaper paper;
  paper.filePath = "/scans/1.jpg";
  paper.fileName = "1.jpg";
  paper.matchedStudentId = fixtureId("st01");
  // An absence set by hand lets the paper count as an exam result without any scanned answers.
  paper.manualAbsent = true;
  session.papers = {paper};
  box("scan_sessions")->put(std::string(kFixtureSchoolId) + "_e1", session.toJson());
  // Holds nothing but an id, so it cannot be read as a session and belongs in quarantine.
  box("scan_sessions")->put(std::string(kFixtureSchoolId) + "_e2", Json{{"id", "e2"}});

  auto c = make();
  c->initialize();
  // initialize returns before the results are there; they arrive once the event loop has turned,
  // so the test waits for them.
  EXPECT_FALSE(c->resultsLoaded());
  QCoreApplication::processEvents();
  test::waitUntil([&] { return c->resultsLoaded(); });
  ASSERT_TRUE(c->resultsLoaded());
  EXPECT_EQ(c->resultsFor(fixtureId("st01")).examCount(), 1u);
  EXPECT_TRUE(c->resultsFor(fixtureId("st01")).examResults().front().absent);
  EXPECT_EQ(c->resultsFor(fixtureId("st02")).examCount(), 0u);
  EXPECT_TRUE(recordStore.service->ensureBoxOpen("scan_sessions_quarantine")
                  ->contains(std::string(kFixtureSchoolId) + "_e2"));
}

// An import of many students runs in pieces: the records are made on a worker and
// written a piece at a time, the event loop turning in between and the progress told
// after each piece. What the import keeps and skips is what importStudents keeps and
// skips.
TEST_F(StudentsControllerTest, ABackgroundImportWritesInPiecesWhileTheEventLoopTurns) {
  auto c = started();
  std::vector<Student> incoming;
  // Two full pieces and a rest. Of the 2 * kImportPiece + 7 rows, the last three repeat the
  // numbers of rows 0 to 2 and row 5 takes a used one, so 4 are skipped and the rest is a piece of
  // 3.
  const std::size_t count = 2 * StudentsController::kImportPiece + 7;
  for (std::size_t i = 0; i < count; ++i) {
    Student s;
    s.name = "طالب " + std::to_string(i);
    s.academicNumber = std::to_string(900000 + i % (count - 3)); // the last three repeat the first
    incoming.push_back(s);
  }
  incoming[5].academicNumber = "30001"; // a number the school uses already

  int turns = 0;
  QTimer turning;
  QObject::connect(&turning, &QTimer::timeout, [&] { ++turns; });
  // With an interval of 0 the timer fires whenever the event loop turns, which makes turns a
  // measure of how often it did.
  turning.start(0);
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  std::optional<StudentsController::ImportOutcome> outcome;
  int turnsAtPiece = -1;
  bool turnedBetweenPieces = true;
  c->importStudentsInBackground(
      fixtureId("class2a"), incoming,
      [&](std::size_t written, std::size_t total) {
        // An unchanged count since the last piece means that two pieces were written without
        // returning to the event loop, which would freeze the window. The first piece has no
        // predecessor, hence the -1.
        if (turnsAtPiece >= 0 && turns == turnsAtPiece) turnedBetweenPieces = false;
        turnsAtPiece = turns;
        progress.emplace_back(written, total);
      },
      [&](StudentsController::ImportOutcome o) { outcome = o; });
  test::waitUntil([&] { return outcome.has_value(); });
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->error);
  EXPECT_EQ(outcome->added, static_cast<int>(count - 4));
  EXPECT_EQ(outcome->skipped, 4);
  const std::size_t total = count - 4;
  // The total counts the students to be written, without the skipped rows, and the last report
  // reaches it exactly.
  EXPECT_EQ(progress,
            (std::vector<std::pair<std::size_t, std::size_t>>{{StudentsController::kImportPiece, total},
                                                              {2 * StudentsController::kImportPiece, total},
                                                              {total, total}}));
  EXPECT_TRUE(turnedBetweenPieces);
  const auto& list = c->studentsOf(fixtureId("class2a"));
  // The class had two students, so the imported ones take sort orders from 2 to total + 1.
  ASSERT_EQ(list.size(), total + 2);
  EXPECT_EQ(list[2].name, "طالب 0");
  EXPECT_EQ(list[2].sortOrder, 2);
  EXPECT_EQ(list.back().sortOrder, static_cast<std::int64_t>(total + 1));
  EXPECT_EQ(Student::fromJson(record("students", list.back().id)), list.back());
  EXPECT_EQ(stored("students"), 12 + total);
  EXPECT_TRUE(toasts.empty());
}

// A write that fails stops the import: the pieces written before it stay, in the store
// and in the lists, and the failure is told once.
TEST_F(StudentsControllerTest, AFailedPieceStopsTheImportAndKeepsWhatWasWritten) {
  auto c = started();
  std::vector<Student> incoming(2 * StudentsController::kImportPiece);
  for (std::size_t i = 0; i < incoming.size(); ++i)
    incoming[i].name = "طالبة " + std::to_string(i);
  std::optional<StudentsController::ImportOutcome> outcome;
  int outcomes = 0;
  c->importStudentsInBackground(
      fixtureId("class2a"), incoming, [&](std::size_t, std::size_t) { box("students")->close(); },
      [&](StudentsController::ImportOutcome o) {
        outcome = o;
        ++outcomes;
      });
  test::waitUntil([&] { return outcome.has_value(); });
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->error);
  EXPECT_EQ(outcome->added, static_cast<int>(StudentsController::kImportPiece));
  EXPECT_EQ(c->studentsOf(fixtureId("class2a")).size(), StudentsController::kImportPiece + 2);
  // Turns the event loop for a while after the outcome, so that a second one, if it were queued,
  // would be counted below.
  for (int i = 0; i < 50; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(outcomes, 1);

  std::optional<StudentsController::ImportOutcome> missing;
  c->importStudentsInBackground("nowhere", incoming, {},
                                [&](StudentsController::ImportOutcome o) { missing = o; });
  // No waiting here: for an unknown node the outcome is delivered before the call returns, and the
  // empty progress callback is accepted.
  ASSERT_TRUE(missing);
  ASSERT_TRUE(missing->error);
  EXPECT_THROW(std::rethrow_exception(missing->error), StudentsStateError);
}

// A write that fails part way tells which leading rows the import dealt with: those it
// wrote and those it skipped before the first student it did not write. Importing the
// rows after them (the box open again) adds every student exactly once, whichever piece
// failed, and skips only rows that repeat a number.
struct FailedPieceCase {
  int piecesWritten; // before the write that fails; -1: none fails
  // Students stored by the first import, without those it skipped.
  int added;
  // Length of the leading run of rows that were either written or skipped; a retry starts at this
  // index.
  std::size_t rowsDone;
};

// GoogleTest finds this by argument lookup and uses it to name the case in a failure; otherwise it
// would print the bytes of the struct.
void PrintTo(const FailedPieceCase& c, std::ostream* os) {
  *os << "{piecesWritten " << c.piecesWritten << ", added " << c.added << ", rowsDone " << c.rowsDone << "}";
}

class ImportRowsDoneTest : public StudentsControllerTest,
                           public ::testing::WithParamInterface<FailedPieceCase> {};

TEST_P(ImportRowsDoneTest, ARetryOfTheRowsLeftAddsEachStudentOnce) {
  constexpr std::size_t piece = StudentsController::kImportPiece;
  // Every second row without a number; row 0 takes a number of the school, row
  // piece + 1 (just after the first piece's last student) and the last row repeat row 1.
  std::vector<Student> incoming(2 * piece + 6);
  // Rows without a number have nothing to be recognised by, so a retry that started too early
  // would add them twice. That is why rowsDone must be exact.
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    incoming[i].name = "طالب " + std::to_string(i);
    if (i % 2 == 1) incoming[i].academicNumber = std::to_string(900000 + i);
  }
  incoming[0].academicNumber = "30001";
  incoming[piece + 1].academicNumber = incoming[1].academicNumber;
  incoming.back().academicNumber = incoming[1].academicNumber;
  // The rows that must not be stored. The other 2 * piece + 3 rows are each expected exactly once.
  const std::set<std::size_t> repeats{0, piece + 1, incoming.size() - 1};
  const std::size_t students = incoming.size() - repeats.size();

  const FailedPieceCase expected = GetParam();
  auto c = started();
  std::optional<StudentsController::ImportOutcome> outcome;
  int pieces = 0;
  c->importStudentsInBackground(
      fixtureId("class2a"), incoming,
      [&](std::size_t, std::size_t) {
        // Closes the box once the wanted number of pieces is written, so the next write fails. For
        // -1 and 0 the count never matches here.
        if (++pieces == expected.piecesWritten) box("students")->close();
      },
      [&](StudentsController::ImportOutcome o) { outcome = o; });
  // The call above returns before its first write, so closing the box at this point makes that
  // write fail.
  if (expected.piecesWritten == 0) box("students")->close();
  test::waitUntil([&] { return outcome.has_value(); });
  EXPECT_EQ(static_cast<bool>(outcome->error), expected.piecesWritten >= 0);
  EXPECT_EQ(outcome->added, expected.added);
  EXPECT_EQ(outcome->rowsDone, expected.rowsDone);

  // The failed run left the box closed; it has to be open again for the retry to write.
  recordStore.service->ensureBoxOpen("students");
  std::optional<StudentsController::ImportOutcome> retry;
  c->importStudentsInBackground(
      fixtureId("class2a"),
      std::vector<Student>(incoming.begin() + static_cast<std::ptrdiff_t>(outcome->rowsDone), incoming.end()),
      {}, [&](StudentsController::ImportOutcome o) { retry = o; });
  test::waitUntil([&] { return retry.has_value(); });
  EXPECT_FALSE(retry->error);
  EXPECT_EQ(static_cast<std::size_t>(outcome->added + retry->added), students);
  // Repeats before rowsDone were dealt with in the first run. After one written piece that leaves
  // just the last row: its number is now stored with row 1, so it is skipped as used.
  EXPECT_EQ(retry->skipped, std::count_if(repeats.begin(), repeats.end(),
                                          [&](std::size_t row) { return row >= outcome->rowsDone; }));
  // Counts names from the store itself, so a student written twice would show even if the lists
  // looked right.
  std::map<std::string, int> names;
  for (const Student& s : store::StudentRepository(*recordStore.service).getAll(kFixtureSchoolId))
    if (s.nodeId == fixtureId("class2a")) ++names[s.name];
  // The two extra names are the students the class had before. This check must come before the
  // loop below, whose operator[] adds an entry for each name it does not find.
  EXPECT_EQ(names.size(), students + 2);
  std::vector<std::size_t> wrong; // the rows not stored exactly once (a repeat: not at all)
  for (std::size_t i = 0; i < incoming.size(); ++i)
    if (names[incoming[i].name] != (repeats.contains(i) ? 0 : 1)) wrong.push_back(i);
  // The message is evaluated just on failure, when wrong has a first element.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " rows, the first " << wrong.front();
  EXPECT_EQ(c->studentsOf(fixtureId("class2a")).size(), students + 2);
}

// With two pieces written, the second is rows piece + 2 to 2 * piece + 1. The row after it is a
// student not yet written, so 2 * piece + 2 rows are done.
INSTANTIATE_TEST_SUITE_P(Pieces, ImportRowsDoneTest,
                         ::testing::Values(
                             // The first write fails: only the repeated row before the first student is done.
                             FailedPieceCase{0, 0, 1},
                             // The first piece is rows 1 to piece; the repeated row after it is done too.
                             FailedPieceCase{1, static_cast<int>(StudentsController::kImportPiece),
                                             StudentsController::kImportPiece + 2},
                             FailedPieceCase{2, static_cast<int>(2 * StudentsController::kImportPiece),
                                             2 * StudentsController::kImportPiece + 2},
                             // Nothing fails: every row is done.
                             FailedPieceCase{-1, static_cast<int>(2 * StudentsController::kImportPiece + 3),
                                             2 * StudentsController::kImportPiece + 6}));

// A node deleted while its import writes stops the import before the next piece: nothing
// more is written, for the node or anywhere, and the failure names the node.
TEST_F(StudentsControllerTest, DeletingTheNodeDuringAnImportStopsItsWrites) {
  auto c = started();
  std::vector<Student> incoming(2 * StudentsController::kImportPiece + 5);
  for (std::size_t i = 0; i < incoming.size(); ++i)
    incoming[i].name = "طالبة " + std::to_string(i);
  std::optional<StudentsController::ImportOutcome> outcome;
  int outcomes = 0;
  int pieces = 0;
  c->importStudentsInBackground(
      fixtureId("class2a"), incoming,
      [&](std::size_t, std::size_t) {
        // Deletes the target from inside the progress callback, between two pieces, as a user
        // could while the event loop turns.
        if (++pieces == 1) c->deleteNode(fixtureId("class2a"));
      },
      [&](StudentsController::ImportOutcome o) {
        outcome = o;
        ++outcomes;
      });
  test::waitUntil([&] { return outcome.has_value(); });
  for (int i = 0; i < 50; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(outcomes, 1);
  // A second report would mean that another piece was written after the node had gone.
  EXPECT_EQ(pieces, 1);
  ASSERT_TRUE(outcome->error);
  // Rethrown so that both the type and the message can be checked; the name in the message is
  // wrapped in direction marks, which are removed first.
  try {
    std::rethrow_exception(outcome->error);
  } catch (const StudentsStateError& e) {
    EXPECT_EQ(withoutBidiControls(e.what()),
              "لا يمكن متابعة استيراد الطلاب — المجموعة أ حُذفت أثناء الاستيراد");
  } catch (...) {
    ADD_FAILURE() << "not a StudentsStateError";
  }
  // The first piece was written (and went with the node); it is counted.
  EXPECT_EQ(outcome->added, static_cast<int>(StudentsController::kImportPiece));
  // The 12 fixture students less the two of this class: the written piece left no records behind.
  EXPECT_EQ(stored("students"), 10u);
  EXPECT_TRUE(c->studentsOf(fixtureId("class2a")).empty());
  EXPECT_FALSE(box("org_nodes")->contains(fixtureId("class2a")));
}

TEST_F(StudentsControllerTest, AMigrationErrorStopsTheStart) {
  const std::string school = "5b9d0c4e-0000-4000-8000-000000000002";
  // A record of the old structure whose name is a number instead of text, which the migration
  // cannot convert.
  recordStore.service->ensureBoxOpen("grades")->put(school + "_g", Json{{"id", school + "_g"}, {"name", 3}});
  const auto nodes = box("org_nodes")->writePosition(), settings = box("settings")->writePosition();
  auto c = make(school);
  c->initialize();
  ASSERT_EQ(toasts.size(), 1u);
  // In Arabic: which field of which row is wrong goes to the log.
  EXPECT_EQ(toasts[0].second, "تعذر تحميل الطلاب: بيانات هيكل المدرسة القديمة غير صالحة ولم تُنقل");
  EXPECT_FALSE(c->loading());
  // Unchanged positions show that the migration stopped before writing: no partial nodes, and no
  // marker or structure in the settings either.
  EXPECT_EQ(box("org_nodes")->writePosition(), nodes);
  EXPECT_EQ(box("settings")->writePosition(), settings);
  // Lets queued work run first, so that a load of results started in spite of the error could show
  // itself.
  QCoreApplication::processEvents();
  EXPECT_FALSE(c->resultsLoaded());
}

} // namespace
} // namespace veskar::students
