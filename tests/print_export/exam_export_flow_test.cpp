// The print export as a teacher goes through it: dialogs offscreen, fake pickers, real
// files in a temporary user-data folder. With VESKAR_SCREENS_DIR set, the dialogs are
// also saved there as PNG.
#include "print_export_fixture.h"
#include "shell_ui/kit_fixture.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/print_export/exam_export_handler.h"
#include "kit/ui/print_export/export_dialogs.h"
#include "support/log_capture.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

using namespace veskar::kit;
using namespace veskar::testing;
using veskar::kit::AppToast;
using veskar::kit::LineClampLabel;
using veskar::model::ExamCanvasConfig;
namespace fs = std::filesystem;
using ::testing::Contains;

namespace {

// Hands back a prepared answer and remembers what it was asked.
struct FakeSelection final : StudentSelectionDialog {
  // Without a value the dialog counts as closed with no choice. It must be set before the export
  // starts, because show answers at once.
  std::optional<StudentSelectionResult> answer;
  int calls = 0;
  QString defaultPath;
  std::optional<std::string> scope;
  void show(QWidget*, const std::string&, const QString& defaultExportPath,
            const std::optional<std::string>& scopeNodeId, Done done) override {
    ++calls;
    defaultPath = defaultExportPath;
    scope = scopeNodeId;
    // The answer is given before show returns, so a flow that ends at the picker has already ended
    // when exportExam returns, and the test needs no event loop.
    done(answer);
  }
};

// Does nothing unless the folder is named in the environment, so ordinary runs write no pictures.
void saveScreen(QWidget* window, const QString& name) {
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (dir.isEmpty()) return;
  // Running animations are moved to their end; otherwise the picture could show a dialog half
  // faded or half moved in.
  for (auto* animation : window->findChildren<QPropertyAnimation*>())
    animation->setCurrentTime(animation->duration());
  // Layout changes wait as posted events and have to be handled before the window is drawn.
  QApplication::sendPostedEvents();
  QDir().mkpath(QString::fromLocal8Bit(dir));
  // A failed assertion leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_TRUE(window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
}

// Puts a real ExamExportHandler on a test window with everything around it replaced: records,
// student selection, scope picker and folder opening are fakes that note their calls, while the
// export writes real files below the fixture's folder. A test sets the fakes and fx_.content,
// builds a handler, starts exportExam, then uses waitFor and click to go from dialog to dialog.
// The notes are kept across handlers, so a test with several handlers checks their sum.
class ExamExportFlow : public veskar::shell::testing::KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    window_->resize(1100, 760);
    // One root with two classes: both students are in c1, while c9 has none, so a test picks a
    // scope with or without students by its id.
    records_->nodes = {node("n1", std::nullopt, 0, "الثانوية", 0), node("c1", "n1", 1, "الأول", 0),
                       node("c9", "n1", 1, "فصل فارغ", 1)};
    records_->students = {student("s1", "c1", "سعيد", 0, "11"), student("s2", "c1", "سلمى", 1, "22")};
  }

  ExamExportServices services() {
    ExamExportServices s;
    s.records = records_;
    s.ports.studentSelection = selection_;
    // The real picker is replaced by a single button. Showing it only raises the counter; the
    // choice of c1 at tier 1 is reported when a test clicks the button.
    s.ports.scopePicker = [this](const OrgScopePickerArgs& args) -> QWidget* {
      ++pickerShown_;
      auto* pick = new QPushButton("اختيار الأول");
      pick->setObjectName("fakeScopePick");
      // The arguments are copied into the slot, because the click comes after the reference handed
      // to this function has gone out of use.
      QObject::connect(pick, &QPushButton::clicked, pick, [args] {
        if (args.label) args.label->setText("الثانوية / الأول");
        args.onChanged(std::string("c1"), 1);
      });
      return pick;
    };
    // Only a pointer is handed over, so the fixture has to outlive the handler. It does, as the
    // handlers are locals of the test bodies.
    s.directories = &fx_.dirs;
    s.openFolder = [this](const QString& path) { opened_.push_back(path); };
    return s;
  }

  std::unique_ptr<ExamExportHandler> handler(ExamCanvasConfig content) {
    return std::make_unique<ExamExportHandler>(
        std::move(content), window_.get(), "school",
        [this](const ExamCanvasConfig& c) { scopeChanges_.push_back(c.scopeNodeId.value_or("")); },
        PrintExportFixture::kSchool, services());
  }

  // The visible widget of that name, the newest one when several are left.
  template <typename T>
  T* find(const char* name) {
    T* found = nullptr;
    // Dialogs already closed may still be children of the window; asking for visibility skips
    // them, and the last match wins. isVisibleTo judges the widget relative to the window, and the
    // result is null when nothing matches.
    for (T* w : window_->findChildren<T*>(name))
      if (w->isVisibleTo(window_.get())) found = w;
    return found;
  }
  QString labelText(const char* name) {
    auto* label = find<QLabel>(name);
    // A missing label gives an empty text, so the comparison in the test fails with a readable
    // message instead of a crash.
    return label ? label->text() : QString();
  }
  void click(const char* name) {
    auto* button = find<QPushButton>(name);
    // This ends click alone and not the test, so later steps still run after a missing button.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    flush();
  }
  // Runs the event loop until the flow ends, or until a dialog of that name shows.
  void waitFor(const bool& done, const char* dialogButton = nullptr) {
    // done is taken by reference because the flow changes it while the loop runs; a copy would
    // never turn true. The loop has no time limit of its own. When it returns because a dialog
    // shows, the flow is still open and done stays false until that dialog is answered.
    while (!done && !(dialogButton && find<QPushButton>(dialogButton)))
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    flush();
  }
  QString toastText() {
    auto* toast = AppToast::current();
    // Gives an empty text when no toast is showing, as labelText does for a label.
    auto* message = toast ? toast->findChild<LineClampLabel*>("appToastMessage") : nullptr;
    return message ? message->text() : QString();
  }

  PrintExportFixture fx_;
  std::shared_ptr<FakeRecords> records_ = std::make_shared<FakeRecords>();
  std::shared_ptr<FakeSelection> selection_ = std::make_shared<FakeSelection>();
  int pickerShown_ = 0;
  std::vector<std::string> scopeChanges_;
  std::vector<QString> opened_;
};

TEST_F(ExamExportFlow, TheScopeIsAskedOnceAndStoredWithTheExam) {
  // Without a scope the export cannot know whose papers to print, so it has to ask first.
  fx_.content.scopeNodeId.reset();
  auto first = handler(fx_.content);
  bool done = false;
  // With the first flag false the papers go to the exam's scope; with true the student selection
  // opens, as later tests show. The second flag makes the flow ask about an earlier export.
  first->exportExam(false, true, [&] { done = true; });
  ASSERT_NE(find<QPushButton>("examScopeSave"), nullptr);
  EXPECT_EQ(labelText("examScopeTitle"), "نطاق هذا الامتحان");
  click("examScopeSave"); // nothing picked yet
  EXPECT_EQ(toastText(), "اختر نطاقًا أولاً");
  // The refused save leaves the dialog open, so the user can still pick.
  ASSERT_NE(find<QPushButton>("examScopeSave"), nullptr);
  click("fakeScopePick");
  click("examScopeSave");
  EXPECT_EQ(scopeChanges_, std::vector<std::string>{"c1"});
  // The handler keeps its own copy of the exam, so the new scope is read from it; fx_.content
  // still has none.
  EXPECT_EQ(first->content().scopeNodeId, "c1");

  waitFor(done, "exportResultOk");
  EXPECT_EQ(labelText("exportResultTitle"), "تم التصدير");
  // Papers are counted, not students: the two students of c1 come to 3 papers.
  EXPECT_EQ(toastText(), "تم تصدير 3 أوراق");
  click("exportResultOpen");
  // Opening the folder also closes the result dialog and so ends the flow.
  EXPECT_TRUE(done);
  EXPECT_EQ(opened_, std::vector<QString>{QString::fromStdString(fx_.printDir().string())});
  EXPECT_EQ(selection_->calls, 0);

  // The second handler starts from the content that now holds the scope. The counters below stay
  // at 1, which shows that neither the question nor the report is repeated. As its second flag is
  // false, the files of the first run raise no question either.
  auto second = handler(first->content());
  done = false;
  second->exportExam(false, false, [&] { done = true; });
  waitFor(done, "exportResultOk");
  click("exportResultOk");
  EXPECT_TRUE(done);
  EXPECT_EQ(pickerShown_, 1);
  EXPECT_EQ(scopeChanges_.size(), 1u);
}

TEST_F(ExamExportFlow, AScopeWithoutStudentsOpensThePicker) {
  // c9 exists but is empty, so the flow turns to the student selection although the first flag is
  // false.
  fx_.content.scopeNodeId = "c9";
  auto h = handler(fx_.content);
  bool done = false;
  h->exportExam(false, false, [&] { done = true; });
  EXPECT_TRUE(done); // the fake picker was closed without a choice
  EXPECT_EQ(selection_->calls, 1);
  EXPECT_EQ(selection_->scope, "c9");
  // The selection is offered the exam's folder; the print folder lies apart from it and, as the
  // next check shows, is not made before there is something to print.
  EXPECT_EQ(selection_->defaultPath, QString::fromStdString(fx_.examDir().string()));
  EXPECT_FALSE(fs::exists(fx_.printDir()));
}

TEST_F(ExamExportFlow, AnEarlierExportIsAskedAboutAndOnlyExportAgainGoesOn) {
  // A PDF of this name in the print folder is enough to count as an earlier export; its content is
  // not looked at, as three letters of text will do.
  const fs::path earlier = fx_.printDir() / "أوراق_الطباعة.pdf";
  writeText(earlier, "pdf");
  const auto when = veskar::DateTime::parse("2025-03-05T10:20:30");
  // The dialog's date comes from the file's modification time. That time is kept on the file
  // clock, so the system time has to be converted before it is set.
  fs::last_write_time(earlier, std::chrono::file_clock::from_sys(when->instant));

  // None of the three ways changes the folder, not even exporting again, because the fake
  // selection gives no answer. Each round therefore meets the same earlier export with a fresh
  // handler.
  for (const char* button : {"previousExportClose", "previousExportOpen", "previousExportAgain"}) {
    SCOPED_TRACE(button);
    auto h = handler(fx_.content);
    bool done = false;
    h->exportExam(true, true, [&] { done = true; });
    EXPECT_EQ(labelText("previousExportTitle"), "الأوراق مُصدَّرة مسبقًا");
    EXPECT_EQ(labelText("previousExportText"), "تم تصدير أوراق هذا الامتحان بتاريخ 2025/03/05 في:");
    EXPECT_EQ(find<QWidget>("previousExportPath")->property("fullPath").toString(),
              QString::fromStdString(fx_.printDir().string()));
    if (std::string(button) == "previousExportAgain") saveScreen(window_.get(), "print-export-previous.png");
    click(button);
    EXPECT_TRUE(done);
  }
  // One entry after three rounds: only the open button opened the folder.
  EXPECT_EQ(opened_, std::vector<QString>{QString::fromStdString(fx_.printDir().string())});
  EXPECT_EQ(selection_->calls, 1); // only after "إعادة التصدير"
}

// At 125 % the dialog's folder icon is drawn at the screen's ratio, not at ratio 1 and
// stretched. The screen's scale is set as the program starts: the test runs itself again at
// 125 % and looks there.
TEST_F(ExamExportFlow, ThePreviousExportsFolderIconIsDrawnAtTheScreensRatio) {
  // The variable tells the two runs apart. The outer run starts the second process, judges it by
  // its exit code and returns; the inner one finds the variable set and goes on to the checks
  // below.
  if (qEnvironmentVariableIsEmpty("VESKAR_AT_125")) {
    QProcess self;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VESKAR_AT_125", "1");
    env.insert("QT_SCALE_FACTOR", "1.25");
    self.setProcessEnvironment(env);
    // The filter keeps the second process to this one test instead of the whole program.
    self.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral(
                   "--gtest_filter=ExamExportFlow.ThePreviousExportsFolderIconIsDrawnAtTheScreensRatio")});
    ASSERT_TRUE(self.waitForFinished(120000));
    EXPECT_EQ(self.exitCode(), 0) << self.readAllStandardOutput().toStdString();
    return;
  }
  const fs::path earlier = fx_.printDir() / "أوراق_الطباعة.pdf";
  writeText(earlier, "pdf");
  auto h = handler(fx_.content);
  h->exportExam(true, true, [] {});
  auto* icon = find<QLabel>("dialogFolderIcon");
  ASSERT_NE(icon, nullptr);
  // Makes sure first that the scale has really taken effect; at ratio 1 the checks on the picture
  // would prove nothing.
  ASSERT_DOUBLE_EQ(icon->devicePixelRatioF(), 1.25);
  EXPECT_DOUBLE_EQ(icon->pixmap().devicePixelRatio(), 1.25);
  // 40 screen pixels at 1.25 are 32 units in the layout.
  EXPECT_EQ(icon->pixmap().size(), QSize(40, 40));
  click("previousExportClose");
}

// "فتح المجلد" is the dialog's main button: the keys open on it, and Return opens the
// folder without exporting again.
TEST_F(ExamExportFlow, ReturnOnAnEarlierExportOpensItsFolder) {
  writeText(fx_.printDir() / "أوراق_الطباعة.pdf", "pdf");
  auto h = handler(fx_.content);
  bool done = false;
  h->exportExam(true, true, [&] { done = true; });
  // focusWidget gives the child that holds the focus within the window even if the window is not
  // the active one, as can happen offscreen.
  QWidget* keys = window_->focusWidget();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->objectName(), "previousExportOpen");
  QTest::keyClick(keys, Qt::Key_Return);
  EXPECT_TRUE(done);
  EXPECT_EQ(opened_, std::vector<QString>{QString::fromStdString(fx_.printDir().string())});
  // The selection was never asked, so Return did not start another export.
  EXPECT_EQ(selection_->calls, 0);
}

TEST_F(ExamExportFlow, APickWithoutStudentsIsRefusedWithAToast) {
  // An answer with an empty list of students differs from no answer: the user confirmed without
  // choosing anyone, so the flow ends with a message instead of silently.
  selection_->answer = StudentSelectionResult{};
  auto h = handler(fx_.content);
  bool done = false;
  h->exportExam(true, false, [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(toastText(), "اختر طالبًا واحدًا على الأقل قبل التصدير");
  EXPECT_FALSE(fs::exists(fx_.printDir()));
}

TEST_F(ExamExportFlow, AFolderThatCannotBeMadeEndsInTheFailureDialog) {
  // A plain file stands where the export path needs a folder, so creating the folder inside it
  // must fail.
  writeText(fx_.tmp / "ملف", "a file");
  StudentSelectionResult pick;
  pick.students = records_->students;
  pick.exportPath = (fx_.tmp / "ملف" / "داخل").string();
  selection_->answer = pick;
  auto h = handler(fx_.content);
  bool done = false;
  h->exportExam(true, false, [&] { done = true; });
  waitFor(done, "exportResultOk");
  EXPECT_EQ(labelText("exportResultTitle"), "فشل التصدير");
  EXPECT_TRUE(labelText("exportResultMessage").startsWith("تعذر إنشاء ملف التصدير: "))
      << labelText("exportResultMessage").toStdString();
  // The reason after the fixed beginning depends on the system, so only its presence is checked.
  EXPECT_GT(labelText("exportResultMessage").size(), QString("تعذر إنشاء ملف التصدير: ").size());
  // No folder came about, so the dialog offers none to open.
  EXPECT_EQ(find<QPushButton>("exportResultOpen"), nullptr);
  EXPECT_EQ(find<QPushButton>("exportResultOk")->property("tone").toString(), "error");
  saveScreen(window_.get(), "print-export-failed.png");
  click("exportResultOk");
  EXPECT_TRUE(done);
}

TEST_F(ExamExportFlow, AnUnreadableSchoolTreePrintsTheExamsClassWithAWarning) {
  // Reading the school tree fails while the students stay readable, so the export goes on and
  // falls back to the class typed in the exam.
  records_->nodesFail = true;
  fx_.content.scopeNodeId = "c1";
  auto h = handler(fx_.content);
  bool done = false;
  LogCapture log;
  h->exportExam(false, false, [&] { done = true; });
  waitFor(done, "exportResultOk");
  EXPECT_THAT(
      log.lines,
      Contains("[warn] Export: org tree unavailable; printing the exam's typed class on every paper"));
  // This warning is the toast in view at the end. It counts the 2 students without a known class,
  // not all papers printed.
  EXPECT_EQ(toastText(), "طُبع صف الامتحان على ورقتين — هؤلاء الطلاب غير مُسندين إلى فصل في شجرة المدرسة");
  EXPECT_EQ(h->unassignedCount(), 2);
  saveScreen(window_.get(), "print-export-done.png");
  click("exportResultOk");
}

TEST_F(ExamExportFlow, APickedScopeBecomesTheExamsScope) {
  StudentSelectionResult pick;
  // One of the two students is enough: the scope comes from the node reported with the pick, not
  // from the students chosen.
  pick.students = {records_->students[0]};
  pick.exportPath = fx_.examDir().string();
  pick.deepestNodeId = "c1";
  pick.deepestTierIndex = 1;
  selection_->answer = pick;
  fx_.content.scopeNodeId.reset();
  auto h = handler(fx_.content);
  bool done = false;
  h->exportExam(true, false, [&] { done = true; });
  waitFor(done, "exportResultOk");
  click("exportResultOk");
  // The exam had no scope, so the picked class is stored and reported once, just as if it had been
  // chosen in the scope dialog.
  EXPECT_EQ(scopeChanges_, std::vector<std::string>{"c1"});
  EXPECT_EQ(h->content().scopeTierIndex, 1);
  EXPECT_TRUE(fs::exists(fx_.printDir() / "printed_students.json"));
}

TEST_F(ExamExportFlow, TheProgressDialogCountsAndItsCancelStopsTheRun) {
  fx_.content.scopeNodeId = "c1";
  auto h = handler(fx_.content);
  std::vector<std::pair<int, int>> shown;
  // The school's students are read once the progress dialog is up, before any writing.
  records_->onReadStudents = [&] {
    records_->onReadStudents = nullptr;
    EXPECT_EQ(labelText("exportProgressTitle"), "جاري التصدير");
    EXPECT_EQ(labelText("exportProgressText"), "تم معالجة 0 من 3 أوراق");
    EXPECT_EQ(labelText("exportProgressPercent"), "0%");
    saveScreen(window_.get(), "print-export-progress.png");
    click("exportProgressCancel");
    // Cancelling is only a request: the dialog stays until the run notices it, and the disabled
    // button with its new text shows that the request was taken and cannot be made twice.
    auto* cancel = find<QPushButton>("exportProgressCancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "جارٍ الإلغاء…");
    EXPECT_FALSE(cancel->isEnabled());
  };
  bool done = false;
  h->exportExam(false, false, [&] { done = true; });
  waitFor(done, "exportResultOk");
  EXPECT_TRUE(h->isCancelled());
  EXPECT_EQ(labelText("exportResultTitle"), "تم الإلغاء");
  EXPECT_EQ(labelText("exportResultMessage"), "تم إلغاء التصدير");
  // The run stopped before the first paper, so there is no folder to offer.
  EXPECT_EQ(find<QPushButton>("exportResultOpen"), nullptr);
  EXPECT_EQ(find<QProgressBar>("exportProgressBar"), nullptr);
  click("exportResultOk");
  // The list of printed students is absent as well, so a run cancelled this early leaves no record
  // of students who got no paper.
  EXPECT_FALSE(fs::exists(fx_.printDir() / "printed_students.json"));
}

TEST_F(ExamExportFlow, ProgressReachesTheTotal) {
  fx_.content.scopeNodeId = "c1";
  // Two models double the work: the 3 papers of the class become 6, which is the total expected
  // below.
  fx_.content.models = {{"أ", 0}, {"ب", 2}};
  auto h = handler(fx_.content);
  std::vector<std::pair<int, int>> progress;
  // Connected before the export starts, so that no early step is missed.
  QObject::connect(h.get(), &ExamExportHandler::progressChanged,
                   [&](int done, int total) { progress.emplace_back(done, total); });
  bool done = false;
  h->exportExam(false, false, [&] { done = true; });
  waitFor(done, "exportResultOk");
  ASSERT_FALSE(progress.empty());
  // The last report must reach the total; the steps before it are left open.
  EXPECT_EQ(progress.back(), std::make_pair(6, 6));
  EXPECT_EQ(toastText(), "تم تصدير 6 أوراق");
  click("exportResultOk");
}

// exportEnding only turns a result and an optional error text into titles, messages and toasts, so
// its cases are checked without a window or files.
TEST(ExportEnding, TextsOfEachEnding) {
  PrintExportResult cancelled0;
  cancelled0.cancelled = true;
  PrintExportResult cancelled5 = cancelled0;
  cancelled5.sheets = 5;
  cancelled5.folder = "/p";
  PrintExportResult done;
  done.sheets = 62;
  done.folder = "/p";
  PrintExportResult unassigned = done;
  unassigned.sheets = 3;
  unassigned.unassignedCount = 2;

  // A given error text decides the ending, whatever the result holds: no folder and no success
  // toast.
  auto e = exportEnding({}, QString("disk full"));
  EXPECT_EQ(e.title, "فشل التصدير");
  EXPECT_EQ(e.message, "تعذر إنشاء ملف التصدير: disk full");
  EXPECT_TRUE(e.failure && !e.folder && !e.successToast);
  e = exportEnding(cancelled0, std::nullopt);
  EXPECT_EQ(e.title, "تم الإلغاء");
  EXPECT_EQ(e.message, "تم إلغاء التصدير");
  // Cancelled with no paper written leaves nothing to open, whereas the next case with 5 papers
  // keeps its folder and names the count.
  EXPECT_FALSE(e.folder);
  e = exportEnding(cancelled5, std::nullopt);
  EXPECT_EQ(e.message, "تم إلغاء التصدير — حُفظت 5 أوراق قبل الإلغاء");
  EXPECT_EQ(e.folder, "/p");
  e = exportEnding(done, std::nullopt);
  // Arabic counts 3 to 10 with the plural, as in the 5 papers above, but from 11 on with the
  // singular, so 62 takes the singular form.
  EXPECT_EQ(e.successToast, "تم تصدير 62 ورقة");
  EXPECT_FALSE(e.warningToast);
  EXPECT_EQ(e.title, "تم التصدير");
  // The path is kept apart from the message; only both together make the whole sentence.
  EXPECT_EQ(e.message + e.messagePath.value_or(""), "تم تصدير 62 ورقة إلى /p");
  e = exportEnding(unassigned, std::nullopt);
  // The number 2 has a form of its own in Arabic, so the text has no digit. It follows
  // unassignedCount, not the 3 sheets.
  EXPECT_EQ(e.warningToast, "طُبع صف الامتحان على ورقتين — هؤلاء الطلاب غير مُسندين إلى فصل في شجرة المدرسة");
}

} // namespace
