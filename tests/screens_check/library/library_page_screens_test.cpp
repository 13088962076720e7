// Renders the exams page and the exam folder page in both themes; with
// VESKAR_SCREENS_DIR set they are written there as PNG.
#include "exams_controller_fixture.h"
#include "library_screens_check.h"
#include "library_ui_fixture.h"

#include "kit/ui/theme_installer.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exams_page.h"
#include "library/ui/library_openers.h"
#include "support/recording_printer.h"
#include "support/wait.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::shell::AppTheme;
using veskar::shell::Brightness;
using veskar::store::Exam;

namespace {

void libraryPageScreensWrite(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << "x";
}

class LibraryPageScreens : public LibraryUiTest, public ::testing::WithParamInterface<Brightness> {
protected:
  void SetUp() override {
    LibraryUiTest::SetUp();
    installAppTheme(GetParam() == Brightness::dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    suffix_ = GetParam() == Brightness::dark ? "-dark.png" : "-light.png";
    prefsStore_ = veskar::store::PreferencesStore::open(install_ / "support");
    dirs_.initialize({install_ / "support", install_ / "Documents"}, *prefsStore_);
  }
  void TearDown() override {
    delete page_;
    settle();
    LibraryUiTest::TearDown();
  }
  ExamFolderService directories() const { return ExamFolderService("مدرسة النور", dirs_); }
  void shot(const char* name) {
    EXPECT_FALSE(libraryScreensCheck(window_.get(), name + suffix_).isNull()) << name;
  }
  // Closes the dialog on top and lets its slide and its barrier go.
  void closeTop() {
    ASSERT_NE(topRoute(), nullptr);
    topRoute()->dismiss();
    for (int round = 0; round < 3; ++round) {
      for (auto* slide : window_->findChildren<QVariantAnimation*>())
        if (slide->state() == QAbstractAnimation::Running) slide->setCurrentTime(slide->duration());
      settle();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void waitForFolder(ExamFolderPage* page) {
    veskar::test::waitUntil([page] { return page->controller().runningReloads() == 0; });
    settle();
  }

  QString suffix_;
  veskar::testing::TempFolder install_{"veskar-library-screens"};
  std::unique_ptr<veskar::store::PreferencesStore> prefsStore_;
  veskar::store::AppDirectories dirs_;
  MemoryLibrary library_;
  FolderNavController nav_;
  ManualTimers timers_;
  QWidget* page_ = nullptr; // deleted before the library it shows
};

TEST_P(LibraryPageScreens, ExamsPageRootFolderArchiveAndFolderDeletion) {
  MemoryLibrary& library = library_;
  library.folders = {sampleFolder("t1", "الفصل الدراسي الأول", std::nullopt, 0),
                     sampleFolder("t2", "الفصل الدراسي الثاني", std::nullopt, 1),
                     sampleFolder("t3", "اختبارات تجريبية", std::nullopt, 2)};
  library.exams = {sampleExam("e1", "اختبار الوحدة الأولى - الجبر", "رياضيات", "الثالث أ", 20, true, "t1"),
                   sampleExam("e2", "اختبار منتصف الفصل", "علوم", "الثالث ب", 30, false, "t1"),
                   sampleExam("e3", "الاختبار النهائي - الهندسة", "رياضيات", "", 40, true, "t1"),
                   sampleExam("e4", "اختبار قصير في الكسور", "", "الثاني", 10, true, "t2")};
  FolderNavController& nav = nav_;
  nav.load("school-1", library.store().loadFolders);
  ExamsPage::Params p;
  p.schoolId = "school-1";
  p.schoolName = "مدرسة النور";
  p.folders = &nav;
  p.store = library.store();
  p.directories = directories();
  p.userDataFolder = install_ / "Documents";
  p.timers = timers_.factory();
  p.stats = [](const std::string&) {
    veskar::omr::ExamCorrectionStats corrected;
    corrected.scannedCount = 28;
    corrected.printedCount = 30;
    return std::map<std::string, veskar::omr::ExamCorrectionStats>{{"e1", corrected}};
  };
  resizeWindow(1280, 800);
  auto* page = new ExamsPage(std::move(p), window_.get());
  page_ = page;
  page->setGeometry(window_->rect());
  page->show();
  settle();
  shot("exams-page-root-1280");
  resizeWindow(799, 800);
  page->setGeometry(window_->rect());
  settle();
  shot("exams-page-root-799");

  resizeWindow(1280, 800);
  page->setGeometry(window_->rect());
  nav.setFolder("t1");
  settle();
  shot("exams-page-folder");

  page->controller().archiveExam(library.exams[2]);
  page->setView(ExamsView::archive);
  settle();
  shot("exams-page-archive");

  page->setView(ExamsView::exams);
  nav.goRoot();
  settle();
  page->showFolderMenu(*nav.find("t1"), QPoint(400, 300));
  settle();
  window_->findChildren<QMenu*>("itemMenu").back()->findChild<QAction*>("menu_delete")->trigger();
  settle();
  ASSERT_NE(topRoute(), nullptr) << "the deletion asks first";
  shot("exams-page-folder-delete");
  closeTop();
}

TEST_P(LibraryPageScreens, ExamFolderPageStepsCompactErrorAndDeletion) {
  const Exam exam = sampleExam("e1", "اختبار الوحدة الأولى - الجبر", "رياضيات", "الثالث أ", 20, true);
  const fs::path print = directories().getPrintDirPath(exam);
  libraryPageScreensWrite(print / "answer_key.pdf");
  libraryPageScreensWrite(print / "أوراق_الطباعة.pdf");
  libraryPageScreensWrite(directories().getScansDirPath(exam) / "scan_1.png");
  libraryPageScreensWrite(directories().getScansDirPath(exam) / "scan_2.png");
  ExamFolderPage::Params p;
  p.link.exam = exam;
  p.link.schoolId = "school-1";
  p.link.schoolName = "مدرسة النور";
  p.link.onUpdate = p.link.onDelete = [](const Exam&) { return true; };
  p.directories = directories();
  ExamFolderRecords records;
  records.savedSession = [](const std::string&, const std::string&) {
    return std::optional<veskar::store::SavedScanSession>();
  };
  records.roster = [](const std::string&, const std::string&) {
    return std::vector<veskar::store::Student>{};
  };
  records.deleteSession = [](const std::string&, const std::string&) {};
  p.records = records;
  p.printer = std::make_shared<veskar::testing::RecordingPrinter>();
  p.reveal = [](const QString&) {};
  resizeWindow(1280, 800);
  auto* page = new ExamFolderPage(std::move(p), window_.get());
  page_ = page;
  page->setGeometry(window_->rect());
  page->show();
  waitForFolder(page);
  for (const auto& [tile, name] :
       {std::pair{"stepTile_1", "exam-folder-design"}, std::pair{"stepTile_2", "exam-folder-print"},
        std::pair{"stepTile_3", "exam-folder-correct"}}) {
    auto* button = window_->findChild<QPushButton*>(tile);
    ASSERT_NE(button, nullptr) << tile;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    shot(name);
  }

  resizeWindow(420, 860);
  page->setGeometry(window_->rect());
  settle();
  ASSERT_NE(window_->findChild<QPushButton*>("stepsCta"), nullptr);
  shot("exam-folder-compact");

  page->confirmDelete();
  settle();
  ASSERT_NE(topRoute(), nullptr);
  shot("exam-folder-delete");
  closeTop();

  resizeWindow(1280, 800);
  page->setGeometry(window_->rect());
  const fs::path dir = directories().getExamFolderPath(exam);
  fs::remove_all(dir);
  std::ofstream(dir) << "not a folder";
  page->controller().refresh();
  waitForFolder(page);
  ASSERT_NE(window_->findChild<QLabel*>("emptyStateTitle"), nullptr);
  shot("exam-folder-load-error");
}

INSTANTIATE_TEST_SUITE_P(Themes, LibraryPageScreens, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

} // namespace
