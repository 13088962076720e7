// The exam folder page's flows that ask first: opening the designer on printed work,
// renaming, and deleting files, batches and the saved correction.
#include "exam_folder_page_fixture.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/page_route.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::model::Exam;
using veskar::model::SavedScannedPaper;
using veskar::model::SavedScanSession;

namespace {

SavedScanSession flowsSession(int scored) {
  SavedScanSession s;
  s.id = "session-1";
  s.label = "تصحيح 2024-04-02 10:15";
  for (int i = 0; i < scored + 1; ++i) {
    SavedScannedPaper p;
    p.fileName = "p" + std::to_string(i) + ".png";
    p.filePath = "/scans/" + p.fileName;
    p.matchedStudentId = "s" + std::to_string(i);
    if (i < scored) p.scoring = veskar::model::ScoringResult{};
    s.papers.push_back(p);
  }
  return s;
}

// The helpers look up the top route at each call, so a test keeps no pointer to a confirmation
// after answering it.
class ExamFolderFlowsTest : public ExamFolderPageTest {
protected:
  // Title, message and confirm label of the confirmation on top, as read (without the
  // direction marks); empty without one.
  QStringList confirmation() const {
    auto* route = topRoute();
    // The route on top may hold a sheet or a message instead, so its content is checked before the
    // labels are read.
    if (route == nullptr || route->findChild<QWidget*>("confirmDialog") == nullptr) return {};
    return {route->findChild<QLabel*>("confirmDialogTitle")->text(),
            veskar::kit::withoutBidiControls(route->findChild<QLabel*>("confirmDialogMessage")->text()),
            route->findChild<QPushButton*>("confirmDialogConfirm")->text()};
  }
  // Needs a confirmation on top. It waits for the page and not just for events, because a
  // confirmed answer may delete files and reload the listing. A failed assertion here ends this
  // helper, not the test that called it.
  void answer(bool confirm) {
    auto* route = topRoute();
    ASSERT_NE(route, nullptr);
    QTest::mouseClick(
        route->findChild<QPushButton*>(confirm ? "confirmDialogConfirm" : "confirmDialogCancel"),
        Qt::LeftButton);
    waitForPage();
  }
  void showStep(const char* tile) {
    QTest::mouseClick(window_->findChild<QPushButton*>(tile), Qt::LeftButton);
    settle();
  }
  // Chooses "حذف" in the row's "خيارات" menu.
  void deleteRow(const QString& title) {
    // Triggers the menu's action directly, without opening the menu. This brings up the
    // confirmation at most; nothing is deleted until answer(true).
    SectionRow* row = rowTitled(title);
    ASSERT_NE(row, nullptr) << title.toStdString();
    row->findChild<QAction*>("sectionRowDelete")->trigger();
    settle();
  }
};

TEST_F(ExamFolderFlowsTest, TheDesignerAsksFirstOnlyOverPrintedOrCorrectedWork) {
  std::vector<Exam> opened;
  LibraryOpeners::ExamDone designerDone;
  LibraryOpeners fake;
  fake.designer = [&](QWidget*, const Exam& e, const std::string&, LibraryOpeners::ExamStore,
                      LibraryOpeners::ExamDone done) {
    opened.push_back(e);
    // Keeping the callback leaves the designer open for as long as the test likes, so files can
    // change before it closes with or without an exam.
    designerDone = std::move(done);
  };
  openers_ = fake;
  // The closing part shared by the three warnings below, which differ only in how they count
  // printed and corrected papers.
  const QString tail =
      QStringLiteral(" — أي تغيير في الأسئلة يتطلب إعادة الطباعة، وأي تغيير في المفتاح يتطلب إعادة التصحيح.");
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  open(exam);

  page_->editDesign();
  settle();
  EXPECT_TRUE(confirmation().isEmpty()) << "nothing printed or corrected";
  ASSERT_EQ(opened.size(), 1u);
  // Closed without saving: the page reloads all the same, without a toast.
  writeFolderFile(directories().getPrintDirPath(exam) / "أوراق_الطباعة.pdf");
  designerDone(std::nullopt);
  waitForPage();
  // The PDF was written after the page's last listing, so finding it here proves that closing the
  // designer reloaded the files.
  EXPECT_EQ(page_->controller().newestPrintBatchPapers().paths.size(), 1u);
  EXPECT_TRUE(toastText().isEmpty());
  EXPECT_TRUE(updates_.empty());

  page_->editDesign();
  settle();
  // No record of printed students exists yet, so the single PDF counts as one sheet and the
  // singular wording is used.
  EXPECT_EQ(confirmation(),
            (QStringList{QStringLiteral("تعديل امتحان مطبوع"), QStringLiteral("طُبعت ورقة واحدة") + tail,
                         QStringLiteral("فتح المصمم")}));
  answer(false);
  EXPECT_EQ(opened.size(), 1u) << "cancelled";

  // Sheets, not files: eight students printed into one PDF beside the two key files.
  const fs::path print = directories().getPrintDirPath(exam);
  writeFolderFile(print / "answer_key.pdf");
  writeFolderFile(print / "نموذج_الإجابة.pdf");
  directories().writePrintedStudents(exam, {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"},
                                     {print / "أوراق_الطباعة.pdf"});
  saved_ = flowsSession(7); // eight papers
  // The record and the saved correction were changed behind the page's back, so it has to load
  // them before the warning can count them.
  reload();
  page_->editDesign();
  settle();
  ASSERT_EQ(confirmation().size(), 3);
  // The first 8 is the eight recorded students, not the one PDF. The second is all papers of the
  // correction, seven scored and one not.
  EXPECT_EQ(confirmation()[1], QStringLiteral("طُبعت 8 أوراق وصُحّح منها 8") + tail);
  answer(false);
  saved_.reset();

  // A saved correction alone asks too.
  fs::remove_all(directories().getPrintDirPath(exam));
  saved_ = flowsSession(1);
  reload();
  page_->editDesign();
  settle();
  ASSERT_EQ(confirmation().size(), 3);
  // flowsSession(1) holds two papers, one of them without a score, and the warning counts both, in
  // the Arabic dual.
  EXPECT_EQ(confirmation()[1], QStringLiteral("صُحّحت ورقتان من هذا الامتحان") + tail);
  answer(true);
  ASSERT_EQ(opened.size(), 2u);

  // Saved: written to the exam's "exam.json", handed to the library, announced.
  const Exam changed = exam.copyWith({.courseName = "فيزياء"});
  designerDone(changed);
  waitForPage();
  // A single update in the whole test: closing without saving and cancelling the warning passed
  // nothing to the library.
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0].config->courseName, "فيزياء");
  EXPECT_EQ(page_->exam().config->courseName, "فيزياء");
  EXPECT_TRUE(fs::is_regular_file(directories().getExamJsonPath(changed)));
  EXPECT_EQ(toastText(), QStringLiteral("تم تحديث تصميم الامتحان"));
}

TEST_F(ExamFolderFlowsTest, ARenameToAnotherExamsNameIsRefusedInTheSheetOrWhenTheFolderMoves) {
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  // The folder on disk is enough to make the name taken; this second exam is not opened or stored
  // anywhere else in the test.
  fs::create_directories(directories().getExamFolderPath(sampleExam("e2", "الرياضيات")));
  open(exam);
  const fs::path before = directories().getExamFolderPath(exam);
  // Saves through the sheet itself, so its own name check runs. It does not wait for the result:
  // callers settle after a refusal and wait for the page after a real move.
  const auto saveAs = [&](const QString& name) {
    page_->editInfo();
    settle();
    const auto sheets = window_->findChildren<ExamEditInfoSheet*>();
    ASSERT_FALSE(sheets.isEmpty());
    ExamEditInfoSheet* sheet = sheets.back(); // the one just opened
    sheet->nameField()->setText(name);
    sheet->save();
  };

  saveAs(QStringLiteral("الرياضيات"));
  settle();
  EXPECT_NE(window_->findChild<ExamEditInfoSheet*>(), nullptr) << "the sheet stays open";
  ASSERT_NE(topRoute(), nullptr);
  EXPECT_EQ(topRoute()->findChild<QLabel*>("appDialogMessage")->text(), ExamsPageActions::kNameTaken);
  // Two routes are stacked: the message goes first, which brings the sheet back on top, and the
  // sheet is then cancelled.
  topRoute()->dismiss();
  settle();
  ASSERT_NE(topRoute(), nullptr);
  topRoute()->findChild<QPushButton*>("infoCancel")->click(); // under the sheet's content

  settle();

  // Free when the sheet checked it, taken by the time the folder moves.
  fs::create_directories(directories().getExamFolderPath(sampleExam("e3", "الفيزياء")));
  // Skips the sheet and so its check, which puts the page where it would be if the folder had
  // appeared after that check passed.
  page_->applyEditedInfo(exam.copyWith({.name = "الفيزياء"}));
  settle();
  EXPECT_EQ(toastText(), ExamsPageActions::kNameTaken);
  // A refused move leaves everything as it was: no update goes out, the page keeps the old name
  // and the old folder is still there.
  EXPECT_TRUE(updates_.empty());
  EXPECT_EQ(page_->exam().name(), "العلوم");
  EXPECT_TRUE(fs::is_directory(before));

  saveAs(QStringLiteral("الكيمياء"));
  waitForPage();
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0].name(), "الكيمياء");
  // The folder is moved, not copied, and the exam's file is then found under the new name.
  EXPECT_FALSE(fs::exists(before));
  EXPECT_TRUE(fs::is_regular_file(directories().getExamJsonPath(updates_[0])));
  EXPECT_EQ(toastText(), QStringLiteral("تم تحديث معلومات الامتحان"));
}

TEST_F(ExamFolderFlowsTest, EachDeleteRowAsksThenDeletesWhatItLists) {
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  const fs::path print = directories().getPrintDirPath(exam);
  const fs::path root = directories().getExamFolderPath(exam);
  writeFolderFile(print / "answer_key.pdf");
  writeFolderFile(print / "أوراق_الطباعة.pdf");
  writeFolderFile(print / "أوراق_اختبار_OMR" / "t1.pdf");
  writeFolderFile(root / "قديم1.pdf");
  writeFolderFile(root / "قديم2.pdf");
  open(exam);
  showStep("stepTile_2");

  struct Case {
    QString row;
    QStringList confirmation;
    QString toast;
    // One path stands for the row. Where a row lists two files, as the old print files do, the
    // row's disappearance covers the other one.
    fs::path gone;
  };
  // The order matters: the key file and the test sheets lie inside the print folder, which the
  // last case deletes as a whole. Run earlier, it would take their rows away before they were
  // tried.
  const std::vector<Case> cases = {
      {QStringLiteral("مفتاح الإجابة"),
       {QStringLiteral("حذف ملف مفتاح الإجابة؟"),
        QStringLiteral("سيُحذف الملف المُصدَّر فقط. إجابات المفتاح محفوظة في تصميم الامتحان، ويمكن تصديره مرة "
                       "أخرى من «فتح المصمم»."),
        QStringLiteral("حذف الملف")},
       QStringLiteral("تم حذف ملف المفتاح"),
       print / "answer_key.pdf"},
      {QStringLiteral("أوراق اختبار OMR (تجريبية)"),
       {QStringLiteral("حذف دفعة الطباعة"),
        QStringLiteral(
            "سيتم حذف «أوراق_اختبار_OMR» وورقة واحدة بداخلها. لن يتأثر الامتحان ولا مفتاح الإجابة ولا "
            "النتائج."),
        QStringLiteral("حذف")},
       QStringLiteral("تم حذف «أوراق_اختبار_OMR»"),
       print / "أوراق_اختبار_OMR"},
      {QStringLiteral("ملفات طباعة قديمة"),
       {QStringLiteral("حذف ملفات الطباعة؟"),
        QStringLiteral("سيتم حذف ملفين. لن يتأثر الامتحان ولا مفتاح الإجابة ولا النتائج، ويمكن تصدير الأوراق "
                       "من جديد."),
        QStringLiteral("حذف")},
       QStringLiteral("تم حذف الملفات"),
       root / "قديم1.pdf"},
      {QStringLiteral("أوراق الطلاب"),
       {QStringLiteral("حذف دفعة الطباعة"),
        QStringLiteral(
            "سيتم حذف «١_للطباعة» وورقة واحدة بداخلها. لن يتأثر الامتحان ولا مفتاح الإجابة ولا النتائج."),
        QStringLiteral("حذف")},
       QStringLiteral("تم حذف «١_للطباعة»"),
       print},
  };
  // Each pass works on the page the previous one left, with no reload by the test, so a row that
  // is still found shows that the deletion of another left it alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.toStdString());
    deleteRow(c.row);
    EXPECT_EQ(confirmation(), c.confirmation);
    answer(true);
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_FALSE(fs::exists(c.gone));
    EXPECT_EQ(rowTitled(c.row), nullptr) << "the row goes with its files";
  }
  EXPECT_NE(window_->findChild<QWidget*>("inlineHint"), nullptr) << "nothing exported any more";
  // Deleting the print folder and the loose files does not take the exam's own folder with them.
  EXPECT_TRUE(fs::is_directory(root));
}

// On a narrow window a step's detail is a page of its own; it follows the exam's files
// as the side-by-side pane does: a deleted row leaves it, a batch that comes appears.
TEST_F(ExamFolderFlowsTest, AStepsOwnPageFollowsTheFilesItLists) {
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  const fs::path root = directories().getExamFolderPath(exam);
  writeFolderFile(root / "قديم.pdf");
  open(exam, 560);
  showStep("stepTile_2");
  // The same route is used to the end of the test, so the rows have to change inside the open
  // page; a new page in its place would not do.
  auto* route = window_->findChild<veskar::kit::PageRoute*>();
  ASSERT_NE(route, nullptr);
  const auto rowsOnPage = [route] {
    QStringList titles;
    for (auto* row : route->findChildren<SectionRow*>())
      if (row->isVisibleTo(route)) titles << row->params().title;
    return titles;
  };
  EXPECT_EQ(rowsOnPage(), QStringList{QStringLiteral("ملفات طباعة قديمة")});

  writeFolderFile(directories().getPrintDirPath(exam) / "أوراق_الطباعة.pdf");
  reload();
  // The new batch is placed above the old loose files, not added at the end.
  EXPECT_EQ(rowsOnPage(), (QStringList{QStringLiteral("أوراق الطلاب"), QStringLiteral("ملفات طباعة قديمة")}));

  deleteRow(QStringLiteral("ملفات طباعة قديمة"));
  answer(true);
  EXPECT_FALSE(fs::exists(root / "قديم.pdf"));
  EXPECT_EQ(rowsOnPage(), QStringList{QStringLiteral("أوراق الطلاب")}) << "the deleted row left the page";
  // One row is left, so the hint for a step with nothing to list must not appear.
  EXPECT_EQ(route->findChildren<InlineHint*>().size(), 0u);
}

TEST_F(ExamFolderFlowsTest, DeletingFilesCountsOnlyThoseThatStayedAndNotThoseAlreadyGone) {
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  const fs::path root = directories().getExamFolderPath(exam);
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
    writeFolderFile(root / name);
  open(exam);
  showStep("stepTile_2");
  // After the listing: one file vanishes, another turns into a folder that cannot go.
  fs::remove(root / "b.pdf");
  fs::remove(root / "c.pdf");
  // A folder with something in it cannot be removed as a single file, which makes this deletion
  // fail on any platform.
  writeFolderFile(root / "c.pdf" / "inside.txt");
  deleteRow(QStringLiteral("ملفات طباعة قديمة"));
  ASSERT_EQ(confirmation().size(), 3);
  // The confirmation counts the listing made when the page opened, so it still says 3 although
  // b.pdf has gone since.
  EXPECT_TRUE(confirmation()[1].startsWith(QStringLiteral("سيتم حذف 3 ملفات.")));
  answer(true);
  // Of the three, a.pdf is deleted, b.pdf was already gone and does not count, and c.pdf stays:
  // one failure, in the singular wording.
  EXPECT_EQ(toastText(), QStringLiteral("تعذر حذف ملف واحد"));
  EXPECT_FALSE(fs::exists(root / "a.pdf"));
}

TEST_F(ExamFolderFlowsTest, TheSavedCorrectionRetriesWhenUnreadableAndGoesAfterAConfirmation) {
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  writeFolderFile(directories().getScansDirPath(exam) / "p1.png");
  savedFails_ = true;
  open(exam);
  showStep("stepTile_3");
  // With the saved correction unreadable, the step offers this button in place of a result row.
  auto* retry = window_->findChild<QPushButton*>("inlineHintAction");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(rowTitled(QStringLiteral("النتيجة")), nullptr);
  savedFails_ = false;
  saved_ = flowsSession(2);
  // Naming the scans folder as the source marks those scans as already corrected, so they do not
  // remain a pending batch beside the result.
  saved_->sourceFolder = directories().getScansDirPath(exam).string();
  QTest::mouseClick(retry, Qt::LeftButton);
  waitForPage();
  ASSERT_NE(rowTitled(QStringLiteral("النتيجة")), nullptr) << "read again";
  EXPECT_EQ(window_->findChild<QWidget*>("inlineHint"), nullptr);

  // The failing deletion is tried first, because the row has to survive it for the second try to
  // start from.
  deleteSessionFails_ = true;
  deleteRow(QStringLiteral("النتيجة"));
  // The session holds three papers but the message speaks of two: here the scored ones are
  // counted, unlike the designer's warning, which counts them all.
  EXPECT_EQ(confirmation(),
            (QStringList{
                QStringLiteral("حذف نتيجة التصحيح؟"),
                QStringLiteral("سيتم حذف «تصحيح 2024-04-02 10:15» وورقتين مصحّحتين، مع كل الروابط والتعديلات "
                               "اليدوية. لا يمكن التراجع. لن يتأثر الامتحان ولا أوراق الطباعة."),
                QStringLiteral("حذف النتيجة")}));
  // The session's name is set in as one piece in its own direction, its date in order after
  // the Arabic word, as the name reads alone.
  EXPECT_TRUE(
      topRoute()
          ->findChild<QLabel*>("confirmDialogMessage")
          ->text()
          .contains(QString(QChar(0x2068)) + QStringLiteral("تصحيح 2024-04-02 10:15") + QChar(0x2069)));
  answer(true);
  EXPECT_EQ(toastText(), QStringLiteral("تعذر حذف النتيجة"));
  EXPECT_NE(rowTitled(QStringLiteral("النتيجة")), nullptr);

  deleteSessionFails_ = false;
  // The scans have to go as well, or the step would still have a folder to list and would not turn
  // empty.
  fs::remove_all(directories().getScansDirPath(exam));
  deleteRow(QStringLiteral("النتيجة"));
  answer(true);
  EXPECT_EQ(toastText(), QStringLiteral("تم حذف نتيجة التصحيح"));
  // One entry after two confirmed tries: the failed one left no record.
  EXPECT_EQ(deletedSessions_, std::vector<std::string>{"session-1"});
  EXPECT_NE(window_->findChild<QLabel*>("correctEmptyTitle"), nullptr) << "the step is empty again";
}

TEST_F(ExamFolderFlowsTest, ARowsSheetListsItsFilesWithOnlyTheActionsThatApply) {
  std::vector<std::pair<QString, QString>> previews;
  std::vector<CorrectionScreenRequest> screens;
  LibraryOpeners fake;
  fake.preview = [&](QWidget*, const QString& path, const QString& name) {
    previews.emplace_back(path, name);
  };
  fake.correctionScreen = [&](QWidget*, const CorrectionScreenRequest& request, std::function<void()> done) {
    screens.push_back(request);
    // Reports the screen as closed at once, so the page goes straight on to what it does
    // afterwards.
    done();
  };
  openers_ = fake;
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  const fs::path print = directories().getPrintDirPath(exam);
  const fs::path scans = directories().getScansDirPath(exam);
  // Sized to 2048 bytes so that the tile reads exactly 2.0 KB further down.
  writeFolderFile(print / "أوراق_الطباعة.pdf", std::string(2048, 'x'));
  writeFolderFile(print / "نموذج_الإجابة.pdf");
  writeFolderFile(print / "ورقة.png");
  writeFolderFile(scans / "p1.png");
  writeFolderFile(scans / "p2.jpg");
  open(exam);

  struct Case {
    const char* tile;
    QString row;
    QString title;
    QStringList buttons;
    QStringList names;
  };
  // The key file lies in the print folder too but is neither listed nor counted, so both titles
  // say 2. Printing is offered for printed papers and correcting for scans, while the folder and
  // close buttons are common to both.
  for (const auto& c : std::vector<Case>{
           {"stepTile_2",
            QStringLiteral("أوراق الطلاب"),
            QStringLiteral("أوراق الطلاب (2)"),
            {"paperListPrint", "paperListFolder", "paperListClose"},
            {QStringLiteral("أوراق_الطباعة.pdf"), QStringLiteral("ورقة.png")}},
           {"stepTile_3",
            QStringLiteral("الأوراق الممسوحة"),
            QStringLiteral("الأوراق الممسوحة (2)"),
            {"paperListCorrect", "paperListFolder", "paperListClose"},
            {QStringLiteral("p1.png"), QStringLiteral("p2.jpg")}},
       }) {
    SCOPED_TRACE(c.row.toStdString());
    showStep(c.tile);
    QTest::keyClick(rowTitled(c.row), Qt::Key_Return); // the row opens by keys as by a tap
    settle();
    auto* sheet = topRoute()->findChild<PaperListSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("paperListTitle")->text(), c.title);
    QStringList buttons;
    for (auto* b : sheet->findChildren<QToolButton*>())
      if (b->objectName().startsWith("paperList")) buttons << b->objectName();
    EXPECT_EQ(buttons, c.buttons);
    QStringList names;
    for (auto* name : sheet->findChildren<QLabel*>("paperTileName")) // shown with direction marks
      names << veskar::kit::withoutBidiControls(name->text());
    EXPECT_EQ(names, c.names);
    sheet->findChild<QToolButton*>("paperListClose")->click();
    settle();
  }

  // Print: the sheet closes and the students' PDF goes; the picture stays.
  showStep("stepTile_2");
  rowTitled(QStringLiteral("أوراق الطلاب"))->tap();
  settle();
  auto* sheet = topRoute()->findChild<PaperListSheet*>();
  auto* tile = sheet->findChildren<PaperTile*>().front();
  // The size is read from the tile's third label, so this depends on the order in which the tile
  // creates its labels.
  EXPECT_TRUE(tile->findChildren<QLabel*>().at(2)->text().contains(QStringLiteral("2.0 KB"))) << "its size";
  // Clicking the tile asks for a preview and its button asks for the file's folder. Neither closes
  // the sheet, whose print button is used next.
  QTest::mouseClick(tile, Qt::LeftButton);
  tile->findChild<QToolButton*>("paperTileExternal")->click();
  sheet->findChild<QToolButton*>("paperListPrint")->click();
  waitForPrint();
  const std::string sheets = (print / "أوراق_الطباعة.pdf").string();
  // The sheet lists a picture as well, yet a single name reaches the printer.
  EXPECT_EQ(printer_->names(), std::vector<std::string>{"أوراق_الطباعة.pdf"});
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0], std::pair(QString::fromStdString(sheets), QStringLiteral("أوراق_الطباعة.pdf")));
  ASSERT_EQ(revealed_.size(), 1u);
  EXPECT_EQ(revealed_[0].toStdString(), sheets) << "outside the application: the file in its folder";

  // Correct a scanned folder: the screen scans it at once.
  showStep("stepTile_3");
  rowTitled(QStringLiteral("الأوراق الممسوحة"))->tap();
  settle();
  topRoute()->findChild<QToolButton*>("paperListCorrect")->click();
  waitForPage();
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].sourceFolder, scans.string());
  EXPECT_FALSE(screens[0].savedSession);
  EXPECT_TRUE(screens[0].autoScan);

  // The result reopens the saved correction without scanning.
  saved_ = flowsSession(1);
  // The session was set after the page had loaded, so the result row does not exist until this
  // reload.
  reload();
  rowTitled(QStringLiteral("النتيجة"))->tap();
  waitForPage();
  ASSERT_EQ(screens.size(), 2u);
  // Without a source folder and with scanning off, the screen has the saved session alone to work
  // from.
  EXPECT_FALSE(screens[1].sourceFolder);
  ASSERT_TRUE(screens[1].savedSession);
  EXPECT_EQ(screens[1].savedSession->id, "session-1");
  EXPECT_FALSE(screens[1].autoScan);
}

TEST_F(ExamFolderFlowsTest, AScopeChosenOnTheWayToCorrectingIsStoredAndThePageReloads) {
  const Exam exam = sampleExam("e1", "العلوم", "علوم", "الثالث", 10, true);
  bool closed = false;
  LibraryOpeners fake;
  fake.correction = [&](QWidget*, const veskar::model::ExamCanvasConfig& config, const std::string& schoolId,
                        const Exam& e, std::function<void(const Exam&)> onExamChanged,
                        std::function<void()> done) {
    EXPECT_EQ(config.examName, "العلوم");
    EXPECT_EQ(schoolId, "school-1");
    // The outer optional says that the scope changes and the inner one gives its value. The change
    // is reported while the correction is still open, before done.
    onExamChanged(e.copyWith({.scopeNodeId = std::optional<std::optional<std::string>>("n1")}));
    // Written after the scope change and before done, so the batch found at the end must come from
    // a reload made once the screens had closed.
    writeFolderFile(directories().getScansDirPath(e) / "p1.png");
    closed = true;
    done();
  };
  openers_ = fake;
  roster_ = {veskar::model::Student{.id = "s1", .name = "أحمد"}};
  writeFolderFile(directories().getPrintDirPath(exam) / "أوراق_الطباعة.pdf");
  open(exam, 420);
  auto* cta = window_->findChild<QPushButton*>("stepsCta");
  ASSERT_EQ(cta->text(), QStringLiteral("صحّح الأوراق"));
  QTest::mouseClick(cta, Qt::LeftButton);
  waitForPage();
  // Proves that the button reached the fake opener; without it, the expectations inside that
  // opener could be skipped unnoticed.
  ASSERT_TRUE(closed);
  ASSERT_EQ(updates_.size(), 1u);
  EXPECT_EQ(updates_[0].config->scopeNodeId, "n1");
  EXPECT_EQ(page_->exam().config->scopeNodeId, "n1");
  // The path is built from the exam as it was before the change: choosing a scope leaves its
  // folder where it is.
  EXPECT_TRUE(fs::is_regular_file(directories().getExamJsonPath(exam)));
  EXPECT_EQ(page_->controller().roster().size(), 1u) << "the new scope's students";
  EXPECT_EQ(page_->controller().scanBatches().size(), 1u) << "reloaded after the screens closed";
}

} // namespace
