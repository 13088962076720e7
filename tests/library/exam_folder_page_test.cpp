// The exam folder page offscreen: fixture exam directories, a fake print service and
// fake correction openers.
#include "exam_folder_page_fixture.h"

#include "kit/ui/app_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::sheet::PrintOutcome;
using veskar::store::Exam;

TEST_F(ExamFolderPageTest, PrintAllLeavesKeySheetsOutAndReportsWhatWentWrong) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  const fs::path print = directories().getPrintDirPath(exam);
  writeFolderFile(print / "answer_key.pdf");
  writeFolderFile(print / "أوراق_الطباعة.pdf");
  writeFolderFile(print / "نموذج_الإجابة.pdf");
  open(exam);
  ASSERT_NE(page_->stepsView(), nullptr);

  struct Case {
    PrintOutcome outcome;
    QString toast;
  };
  for (const auto& c : std::vector<Case>{
           {{2, 0, 0}, QString()},
           {{1, 1, 0}, QStringLiteral("طُبع 1 ملف، و1 غير موجود على القرص.")},
           {{0, 2, 0}, QStringLiteral("تعذّر فتح الملفات للطباعة — ربما نُقلت أو حُذفت. أعد التصدير.")}}) {
    outcome_ = c.outcome;
    veskar::shell::AppToast::setHost(nullptr);
    veskar::shell::AppToast::setHost(window_.get());
    page_->printAllStudentPapers();
    settle();
    EXPECT_EQ(printed_, (std::vector<std::string>{(print / "answer_key.pdf").string(),
                                                  (print / "أوراق_الطباعة.pdf").string()}));
    EXPECT_EQ(toastText(), c.toast);
  }
}

TEST_F(ExamFolderPageTest, ImagesAreHandedToTheFolderAndKeySheetsAloneAreNotPrintable) {
  const Exam exam = sampleExam("e1", "العلوم", "", "", 10, true);
  const fs::path print = directories().getPrintDirPath(exam);
  writeFolderFile(print / "a.png");
  open(exam);
  outcome_ = {0, 0, 1};
  page_->printAllStudentPapers();
  settle();
  ASSERT_EQ(revealed_.size(), 1u);
  EXPECT_EQ(revealed_[0].toStdString(), print.string());
  EXPECT_TRUE(toastText().isEmpty());

  page_->printPaths({(print / "نموذج_الإجابة.pdf").string()}, print);
  settle();
  EXPECT_EQ(toastText(), QStringLiteral("لا توجد ملفات قابلة للطباعة"));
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
            veskar::shell::appIcon(veskar::shell::AppIcon::refresh, Qt::white).pixmap(20, 20).toImage())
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
