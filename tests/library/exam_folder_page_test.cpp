// The exam folder page offscreen: fixture exam directories, a fake print service and
// fake correction openers.
#include "exam_folder_page_fixture.h"

#include "kit/ui/app_icons.h"
#include "kit/ui/direction_glyphs.h"
#include "support/glyph_direction.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace veskar::store;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::model::Exam;
using veskar::sheet::PrintOutcome;

namespace {

// An exported exam as the print export leaves it: the key sheet, its canonical copy and
// the students' PDF side by side, and the list of what was printed.
struct FolderPageExport {
  fs::path print;
  fs::path sheets;
};

FolderPageExport folderPageWriteExport(const ExamFolderService& dirs, const Exam& exam, int students,
                                       bool withList = true) {
  const fs::path print = dirs.getPrintDirPath(exam);
  writeFolderFile(print / "answer_key.pdf", "%PDF-KEY");
  writeFolderFile(print / "نموذج_الإجابة.pdf", "%PDF-KEY");
  writeFolderFile(print / "أوراق_الطباعة.pdf", "%PDF-STUDENTS");
  std::vector<std::string> ids;
  for (int i = 0; i < students; ++i)
    ids.push_back("s" + std::to_string(i));
  if (withList) dirs.writePrintedStudents(exam, ids, {print / "أوراق_الطباعة.pdf"});
  return {print, print / "أوراق_الطباعة.pdf"};
}

} // namespace

TEST_F(ExamFolderPageTest, TheStudentsPrintSendsOnlyTheSheetsTheExportListedAndTheKeyOnlyFromItsRow) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  folderPageWriteExport(directories(), exam, 8);
  open(exam);
  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
  settle();

  // The students' row counts sheets, not the files beside them.
  EXPECT_EQ(rowTitled(QStringLiteral("أوراق الطلاب"))->findChild<QLabel*>("sectionRowCount")->text(),
            QStringLiteral("8 أوراق"));

  QTest::mouseClick(window_->findChild<QPushButton*>("printAll"), Qt::LeftButton);
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 1u);
  EXPECT_EQ(printer_->jobs()[0].name, "أوراق_الطباعة.pdf");
  EXPECT_EQ(printer_->jobs()[0].bytes, "%PDF-STUDENTS");
  EXPECT_TRUE(toastText().isEmpty());

  // The students' row prints the same; its list holds no key.
  rowTitled(QStringLiteral("أوراق الطلاب"))->tap();
  settle();
  auto* sheet = topRoute()->findChild<PaperListSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("paperListTitle")->text(), QStringLiteral("أوراق الطلاب (1)"));
  sheet->findChild<QToolButton*>("paperListPrint")->click();
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 2u);
  EXPECT_EQ(printer_->jobs()[1].bytes, "%PDF-STUDENTS");

  // The key prints from its own row, shown by its role rather than its size.
  rowTitled(QStringLiteral("مفتاح الإجابة"))->tap();
  settle();
  sheet = topRoute()->findChild<PaperListSheet*>();
  ASSERT_NE(sheet, nullptr);
  auto* tile = sheet->findChild<PaperTile*>();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->findChildren<QLabel*>().at(2)->text(),
            QStringLiteral("اضغط للعرض — التعديل من «فتح المصمم»"));
  sheet->findChild<QToolButton*>("paperListPrint")->click();
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 3u);
  EXPECT_EQ(printer_->jobs()[2].name, "answer_key.pdf");
}

TEST_F(ExamFolderPageTest, PrintReportsMissingSheetsAndAnOlderExportWithoutAListStillLeavesKeysOut) {
  struct Case {
    const char* name;
    std::vector<std::string> listed; // sheet files in the list (relative); empty: no list
    std::vector<std::string> printed;
    QString toast;
  };
  // A toast stays until another replaces it: the cases that show none come first.
  for (const auto& c :
       std::vector<Case>{{"all there", {"أوراق_الطباعة.pdf"}, {"أوراق_الطباعة.pdf"}, QString()},
                         {"no list", {}, {"أوراق_الطباعة.pdf"}, QString()},
                         {"one gone",
                          {"أوراق_الطباعة.pdf", "النموذج ب/أوراق_الطباعة.pdf"},
                          {"أوراق_الطباعة.pdf"},
                          QStringLiteral("طُبع ملف واحد، و1 غير موجود على القرص.")},
                         {"all gone",
                          {"النموذج ب/أوراق_الطباعة.pdf"},
                          {},
                          QStringLiteral("تعذّر فتح الملفات للطباعة — ربما نُقلت أو حُذفت. أعد التصدير.")}}) {
    SCOPED_TRACE(c.name);
    const Exam exam = sampleExam(std::string("e-") + c.name, c.name, "رياضيات", "الثالث", 10, true);
    const auto exported = folderPageWriteExport(directories(), exam, 3, false);
    std::vector<fs::path> listed;
    for (const auto& f : c.listed)
      listed.push_back(exported.print / f);
    if (!listed.empty()) directories().writePrintedStudents(exam, {"s1"}, listed);
    printer_ = std::make_shared<veskar::testing::RecordingPrinter>();
    open(exam);
    veskar::kit::AppToast::setHost(nullptr);
    veskar::kit::AppToast::setHost(window_.get());
    page_->printAllStudentPapers();
    waitForPrint();
    EXPECT_EQ(printer_->names(), c.printed);
    EXPECT_EQ(toastText(), c.toast);
    closePage();
  }
}

TEST_F(ExamFolderPageTest, ACancelledPrintDrawsNoFurtherPageAndSaysNothing) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  const auto exported = folderPageWriteExport(directories(), exam, 30, false);
  directories().writePrintedStudents(exam, {"s1"}, {exported.sheets, exported.sheets});
  printer_->pagesPerJob = 30;
  std::atomic<bool> release{false};
  printer_->pageHook = [&](int page) {
    if (page == 3)
      while (!release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  open(exam);
  page_->printAllStudentPapers();
  // The window stays live while the pages are drawn: the progress view shows and answers.
  veskar::test::waitUntil([&] { return window_->findChild<QPushButton*>("printProgressCancel") != nullptr; });
  auto* cancel = window_->findChild<QPushButton*>("printProgressCancel");
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(cancel->text(), QStringLiteral("جارٍ الإلغاء…"));
  release = true;
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 1u) << "the second document is not started";
  EXPECT_LT(printer_->jobs()[0].pagesDrawn, 30);
  EXPECT_TRUE(toastText().isEmpty());
  EXPECT_EQ(window_->findChild<QPushButton*>("printProgressCancel"), nullptr);
}

TEST_F(ExamFolderPageTest, AListingFailureShowsTheErrorViewWhoseRetryLoadsAgain) {
  const Exam exam = sampleExam("e1", "العلوم");
  open(exam);
  const fs::path dir = directories().getExamFolderPath(exam);
  fs::remove_all(dir);
  writeFolderFile(dir, "not a folder");
  reload();
  auto* title = window_->findChild<QLabel*>("emptyStateTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("تعذّر فتح مجلد الاختبار"));
  auto* retry = window_->findChild<QPushButton*>("emptyStateAction");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->icon().pixmap(20, 20).toImage(),
            veskar::kit::appIcon(veskar::kit::AppIcon::refresh, Qt::white).pixmap(20, 20).toImage())
      << "a retry shows the refresh symbol";
  fs::remove(dir);
  QTest::mouseClick(retry, Qt::LeftButton);
  veskar::test::waitUntil([&] { return page_->controller().runningReloads() == 0; });
  settle();
  EXPECT_FALSE(page_->controller().loadError());
  EXPECT_TRUE(fs::is_directory(dir)) << "the retry ensures the directory again";
  EXPECT_NE(page_->stepsView(), nullptr);
}

TEST_F(ExamFolderPageTest, StepsFollowTheNextActionAndTheCompactButtonMatchesIt) {
  const Exam incomplete = sampleExam("e1", "العلوم", "", "", 10, false);
  open(incomplete, 700);
  auto* cta = window_->findChild<QPushButton*>("stepsCta");
  ASSERT_NE(cta, nullptr);
  EXPECT_EQ(cta->text(), QStringLiteral("أكمل التصميم"));
  closePage();

  const Exam ready = sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true);
  open(ready, 1280);
  EXPECT_EQ(page_->stepsView()->shownStep(), ExamStepsView::Step::print);
  ASSERT_NE(window_->findChild<QWidget*>("inlineHint"), nullptr) << "nothing exported yet";
  EXPECT_EQ(window_->findChild<QWidget*>("printAll"), nullptr);
  page_->printAllStudentPapers();
  settle();
  EXPECT_EQ(toastText(), QStringLiteral("لا توجد أوراق للطباعة"));

  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_3"), Qt::LeftButton);
  settle();
  writeFolderFile(directories().getPrintDirPath(ready) / "أوراق_الطباعة.pdf");
  reload();
  EXPECT_EQ(page_->stepsView()->shownStep(), ExamStepsView::Step::correct) << "the choice survives a reload";
}

TEST_F(ExamFolderPageTest, DeletingTheExamClosesThePageAfterTheLibraryDeletedIt) {
  const Exam exam = sampleExam("e1", "العلوم");
  open(exam);
  QSignalSpy closed(page_, &ExamFolderPage::closed);
  page_->confirmDelete();
  settle();
  QTest::mouseClick(window_->findChild<QPushButton*>("confirmDialogConfirm"), Qt::LeftButton);
  settle();
  ASSERT_EQ(deleted_.size(), 1u);
  EXPECT_EQ(closed.count(), 1);
}

TEST_F(ExamFolderPageTest, BackIsTheBackArrowOfTheOtherScreensAndTheStepsPointOnward) {
  using veskar::testing::glyphPointsLeft;
  open(sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true), 1280);
  auto* back = window_->findChild<QToolButton*>("examFolderBack");
  ASSERT_NE(back, nullptr);
  const QPixmap shown = back->icon().pixmap(32, 32);
  // The designer, the correction and the review go back with the arrow, not a chevron.
  EXPECT_TRUE(veskar::testing::sameGlyph(
      shown, veskar::kit::arrowIcon(veskar::kit::Heading::back, Qt::black, back).pixmap(32, 32)));
  EXPECT_FALSE(glyphPointsLeft(shown, false)) << "back points right in the right-to-left page";
  for (const char* name : {"stepTile_1", "stepTile_2", "stepTile_3"}) {
    auto* tile = window_->findChild<QPushButton*>(name);
    ASSERT_NE(tile, nullptr) << name;
    QPixmap arrow;
    for (auto* label : tile->findChildren<QLabel*>())
      if (!label->pixmap().isNull()) arrow = label->pixmap();
    ASSERT_FALSE(arrow.isNull()) << name;
    EXPECT_TRUE(glyphPointsLeft(arrow, true)) << name << ": onward points left";
  }
}
