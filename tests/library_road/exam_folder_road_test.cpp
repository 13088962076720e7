// One exam from its folder page to a saved result, over the application's own record
// store, exam folders and screens: sheets printed for two students through the export
// with a student picker that picks them, their pages rasterised as scans into the exam's
// scans folder, the folder corrected through the correction screen the application
// opens, and the result listed back on the page.
#include "correction/exam_rules_installer.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/print_export/print_export_ports.h"
#include "kit/ui/theme_installer.h"
#include "library/ui/exam_folder_page.h"
#include "review/ui/exam_correction_screen.h"
#include "road_exam.h"
#include "shell/ui/library_wiring.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/school/student_repository.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"
#include "support/dialog_driver.h"
#include "support/fixture_school.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace veskar;
using veskar::testing::DialogDriver;
using veskar::testing::fixtureId;
using veskar::testing::kFixtureSchoolId;

namespace {

const QString kSchoolName = QStringLiteral("مدرسة النور");

model::Exam roadExam() {
  return veskar::testing::shortRoadExam("road-exam", "اختبار العلوم القصير", "العلوم",
                                        kSchoolName.toStdString());
}

// HOME in a temporary folder, the fixture school registered, active and seeded.
// The student picker the application hands the export, standing for a person who
// picks the first two students of the exam's class and keeps the offered folder.
class FirstTwoStudentsOfClass1a final : public kit::StudentSelectionDialog {
public:
  void show(QWidget*, const std::string& schoolId, const QString& defaultExportPath,
            const std::optional<std::string>&, Done done) override {
    kit::StudentSelectionResult picked;
    picked.students = store::StudentRepository().getByNodes(schoolId, {fixtureId("class1a")});
    picked.students.resize(2);
    picked.exportPath = defaultExportPath.toStdString();
    done(std::move(picked));
  }
};

class ExamFolderRoad : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    store::SharedPrefsService::resetForTesting();
    store::initializeAppDirectories();
    correction::installExamRules();
    store::DatabaseManager::resetForTesting();
    store::DatabaseManager::initialize(store::SharedPrefsService::getInstance(), {});
    store::DatabaseManager::addDatabase(
        {kFixtureSchoolId, kSchoolName.toStdString(), 0xFF2563EB, DateTime::now()});
    store::RecordStore::instance().initialize();
    veskar::testing::seedFixtureSchool(store::RecordStore::instance());

    kit::installAppTheme(kit::AppTheme::lightTheme());
    window_ = std::make_unique<QFrame>();
    window_->setObjectName("page");
    window_->resize(1280, 800);
    window_->show();
    kit::AppToast::setHost(window_.get());
  }
  void TearDown() override {
    kit::AppToast::setHost(nullptr);
    window_.reset();
    DialogDriver::settle();
  }

  void settle() {
    DialogDriver::settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void click(QWidget* within, const char* name) {
    auto* button = within->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void waitForReload() {
    veskar::test::waitUntil([this] { return page_->controller().runningReloads() == 0; });
    settle();
  }
  // Each page of the exported student sheets as a 150 dpi scan in `folder`.
  int rasterise(const fs::path& pdf, const fs::path& folder) {
    fs::create_directories(folder);
    QPdfDocument document;
    if (document.load(QString::fromStdString(pdf.string())) != QPdfDocument::Error::None) return -1;
    for (int i = 0; i < document.pageCount(); ++i) {
      QImage page = document.render(i, QSize(1240, 1754));
      QImage scan(page.size(), QImage::Format_RGB32);
      scan.fill(Qt::white);
      QPainter(&scan).drawImage(0, 0, page);
      scan.save(QString::fromStdString((folder / ("scan_" + std::to_string(i + 1) + ".png")).string()));
    }
    return document.pageCount();
  }
  template <typename T = QWidget>
  T* rowTitled(const QString& title) const {
    for (auto* label : window_->findChildren<kit::LineClampLabel*>("sectionRowTitle"))
      if (label->text() == title && label->isVisible()) return qobject_cast<T*>(label->parentWidget());
    return nullptr;
  }

  veskar::testing::TempFolder home_{"veskar-road-home"};
  std::unique_ptr<QFrame> window_;
  library::ExamFolderPage* page_ = nullptr;
};

TEST_F(ExamFolderRoad, SheetsPrintedForTwoStudentsAreScannedCorrectedAndListedAsAResult) {
  model::Exam exam = roadExam();
  const store::ExamFolderService folders(kSchoolName.toStdString());
  folders.writeExamJson(exam);
  std::vector<model::Exam> updates;
  library::ExamFolderPage::Params params;
  params.link.exam = exam;
  params.link.schoolId = kFixtureSchoolId;
  params.link.schoolName = kSchoolName;
  params.link.onUpdate = [&](const model::Exam& e) {
    updates.push_back(e);
    return true;
  };
  params.openers = shell::libraryOpeners();
  params.exportPorts.studentSelection = std::make_shared<FirstTwoStudentsOfClass1a>();
  page_ = new library::ExamFolderPage(std::move(params), window_.get());
  page_->setGeometry(window_->rect());
  page_->show();
  waitForReload();

  // Print for some students (the print step offers it once sheets exist; a first
  // export starts from the designer): the picker picks two students.
  page_->printForSomeStudents();
  settle();
  DialogDriver dialogs(window_.get());
  veskar::test::waitUntil([&] { return dialogs.button("exportResultOk") != nullptr; });
  ASSERT_TRUE(dialogs.click("exportResultOk"));
  waitForReload();
  EXPECT_EQ(folders.printedStudentIds(exam),
            (std::vector<std::string>{fixtureId("st01"), fixtureId("st02")}));
  const fs::path sheets = folders.getPrintDirPath(exam) / "أوراق_الطباعة.pdf";
  ASSERT_TRUE(fs::exists(sheets));

  // Scan: the pages land in the exam's scans folder, which the correct step lists.
  ASSERT_EQ(rasterise(sheets, folders.getScansDirPath(exam)), 2);
  page_->controller().refresh();
  waitForReload();
  ASSERT_NO_FATAL_FAILURE(click(window_.get(), "stepTile_3"));
  auto* scanned = rowTitled<library::SectionRow>(QStringLiteral("الأوراق الممسوحة"));
  ASSERT_NE(scanned, nullptr);
  QTest::mouseClick(scanned, Qt::LeftButton);
  settle();
  ASSERT_NE(dialogs.top(), nullptr);
  EXPECT_EQ(dialogs.label("paperListTitle"), QStringLiteral("الأوراق الممسوحة (2)"));
  ASSERT_TRUE(dialogs.click("paperListCorrect"));

  // Correct: the application's correction screen reads the folder at once and saves.
  QPointer<review::ExamCorrectionScreen> screen;
  veskar::test::waitUntil([&] { return (screen = window_->findChild<review::ExamCorrectionScreen*>()); });
  veskar::test::waitUntil([&] {
    const auto* c = screen->controller();
    return c != nullptr && c->state().phase == correction::CorrectionPhase::done && c->savedSession() &&
           !c->hasPendingSave();
  });
  ASSERT_EQ(screen->controller()->scannedPaperCount(), 2);
  screen->leave();
  veskar::test::waitUntil([&] { return screen.isNull(); });
  waitForReload();

  // The correct step lists the saved result with both papers scored, out of the class.
  const auto classSize =
      store::StudentRepository().getByNodes(kFixtureSchoolId, {fixtureId("class1a")}).size();
  // The step's rows are laid out anew once the reload has come back; on a loaded machine
  // that can take a while.
  library::SectionRow* result = nullptr;
  (void)QTest::qWaitFor(
      [&] { return (result = window_->findChild<library::SectionRow*>("resultRow")) != nullptr; }, 10000);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->findChild<QLabel*>("sectionRowCount")->text(), QStringLiteral("2 من %1").arg(classSize));
  EXPECT_EQ(page_->controller().missingStudents().size(), classSize - 2);
  ASSERT_TRUE(page_->controller().savedSession());
  for (const auto& paper : page_->controller().savedSession()->papers) {
    EXPECT_TRUE(paper.scoring.has_value()) << paper.fileName;
    EXPECT_TRUE(paper.matchedStudentId == fixtureId("st01") || paper.matchedStudentId == fixtureId("st02"))
        << paper.fileName;
  }
  EXPECT_TRUE(rowTitled(QStringLiteral("الأوراق الممسوحة")) == nullptr) << "the scanned folder is corrected";
}

} // namespace
