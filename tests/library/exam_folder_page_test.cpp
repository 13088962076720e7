// The exam folder page offscreen: fixture exam directories, a fake print service and
// fake correction openers.
#include "library_ui_fixture.h"

#include "library/ui/exam_folder_page.h"
#include "library/ui/library_openers.h"
#include "store/app_directories.h"
#include "support/wait.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::sheet::PrintOutcome;
using veskar::store::Exam;

namespace {

void examFolderPageWrite(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class ExamFolderPageTest : public LibraryUiTest {
protected:
  void SetUp() override {
    LibraryUiTest::SetUp();
    prefsStore_ = veskar::store::PreferencesStore::open(install_ / "support");
    dirs_.initialize({install_ / "support", install_ / "Documents"}, *prefsStore_);
    LibraryOpeners::reset();
  }
  void TearDown() override {
    delete page_;
    settle();
    LibraryOpeners::reset();
    LibraryUiTest::TearDown();
  }
  ExamFolderService directories() const { return ExamFolderService("مدرسة النور", dirs_); }

  ExamFolderPage* open(const Exam& exam, int width = 1280) {
    ExamFolderPage::Params p;
    p.link.exam = exam;
    p.link.schoolId = "school-1";
    p.link.schoolName = "مدرسة النور";
    p.link.onUpdate = [this](const Exam& e) {
      updates_.push_back(e);
      return true;
    };
    p.link.onDelete = [this](const Exam& e) {
      deleted_.push_back(e);
      return true;
    };
    p.directories = directories();
    ExamFolderRecords records;
    records.savedSession = [this](const std::string&, const std::string&) {
      if (savedFails_) throw std::runtime_error("unreadable");
      return std::optional<veskar::store::SavedScanSession>();
    };
    records.roster = [](const std::string&, const std::string&) {
      return std::vector<veskar::store::Student>{};
    };
    records.deleteSession = [](const std::string&, const std::string&) {};
    p.records = records;
    p.printFiles = [this](const std::vector<std::string>& paths,
                          const veskar::sheet::PrintService::NonPdfAction& onNonPdf) {
      printed_ = paths;
      std::vector<std::string> images;
      for (const auto& path : paths)
        if (!veskar::sheet::PrintService::isPdfPath(path)) images.push_back(path);
      if (!images.empty()) onNonPdf(images);
      return outcome_;
    };
    p.reveal = [this](const QString& path) { revealed_.push_back(path); };
    resizeWindow(width, 800);
    page_ = new ExamFolderPage(std::move(p), window_.get());
    page_->setGeometry(window_->rect());
    page_->show();
    veskar::test::waitUntil([&] { return page_->controller().runningReloads() == 0; });
    settle();
    return page_;
  }
  void reload() {
    page_->controller().refresh();
    veskar::test::waitUntil([&] { return page_->controller().runningReloads() == 0; });
    settle();
  }

  veskar::testing::TempFolder install_{"veskar-folder-page"};
  std::unique_ptr<veskar::store::PreferencesStore> prefsStore_;
  veskar::store::AppDirectories dirs_;
  ExamFolderPage* page_ = nullptr;
  std::vector<Exam> updates_, deleted_;
  std::vector<std::string> printed_;
  std::vector<QString> revealed_;
  PrintOutcome outcome_;
  bool savedFails_ = false;
};

} // namespace

TEST_F(ExamFolderPageTest, PrintAllLeavesKeySheetsOutAndReportsWhatWentWrong) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  const fs::path print = directories().getPrintDirPath(exam);
  examFolderPageWrite(print / "answer_key.pdf");
  examFolderPageWrite(print / "أوراق_الطباعة.pdf");
  examFolderPageWrite(print / "نموذج_الإجابة.pdf");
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
  examFolderPageWrite(print / "a.png");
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
  examFolderPageWrite(dir, "not a folder");
  reload();
  auto* title = window_->findChild<QLabel*>("emptyStateTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("تعذّر فتح مجلد الاختبار"));
  fs::remove(dir);
  QTest::mouseClick(window_->findChild<QPushButton*>("emptyStateAction"), Qt::LeftButton);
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
  delete page_;
  page_ = nullptr;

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
  examFolderPageWrite(directories().getPrintDirPath(ready) / "أوراق_الطباعة.pdf");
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
