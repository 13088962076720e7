// An exam saved in the designer, opened from its folder page over the application's own
// library and record store, is stored once its save is reported: the program ended at
// any step after it (the saved dialog, the print run's result), by a kill or by its
// window closed, starts again with the exam, its design and its answer key.
#include "correction/exam_rules_installer.h"
#include "correction/services/correction_branch_persistence_service.h"
#include "designer/ui/exam_canvas_designer.h"
#include "kit/services/app_theme.h"
#include "kit/services/background_job.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/theme_installer.h"
#include "library/services/folder_nav_controller.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exams_page.h"
#include "road_exam.h"
#include "shell/ui/library_wiring.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/library/exam_repository.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"
#include "support/dialog_driver.h"
#include "support/fixture_school.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QFrame>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace fs = std::filesystem;
using namespace veskar;
using veskar::testing::DialogDriver;
using veskar::testing::fixtureId;
using veskar::testing::kFixtureSchoolId;

namespace {

const QString kDesignSchool = QStringLiteral("مدرسة النور");
// Set in the program a test starts to be ended: its home, and the step it waits at.
constexpr const char* kChildHome = "VESKAR_DESIGN_ROAD_HOME";
constexpr const char* kChildStep = "VESKAR_DESIGN_ROAD_STEP";

model::Exam designRoadExam() {
  return veskar::testing::shortRoadExam("design-road-exam", "اختبار الرياضيات القصير", "الرياضيات",
                                        kDesignSchool.toStdString());
}

// The steps after the save that the program is ended at.
enum class AfterSave { savedDialog, printResult };
const char* afterSaveName(AfterSave step) {
  return step == AfterSave::savedDialog ? "savedDialog" : "printResult";
}

class DesignerSaveRoad : public ::testing::Test {
protected:
  void SetUp() override {
    const char* childHome = std::getenv(kChildHome);
    home_ = childHome != nullptr ? fs::path(childHome) : ownHome_.path();
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    startStores();
    if (childHome == nullptr) {
      store::DatabaseManager::addDatabase(
          {kFixtureSchoolId, kDesignSchool.toStdString(), 0xFF2563EB, DateTime::now()});
      veskar::testing::seedFixtureSchool(store::RecordStore::instance());
      const model::Exam exam = designRoadExam();
      store::ExamRepository().saveForDatabase(kFixtureSchoolId, {exam});
      store::ExamFolderService(kDesignSchool.toStdString()).writeExamJson(exam);
    }
    kit::installAppTheme(kit::AppTheme::lightTheme());
  }
  void TearDown() override {
    closeWindow();
    store::RecordStore::resetForTesting();
    store::SharedPrefsService::resetForTesting();
    store::DatabaseManager::resetForTesting();
  }

  // The stores as the program's start opens them, over the home folder.
  void startStores() {
    store::SharedPrefsService::resetForTesting();
    store::initializeAppDirectories();
    correction::installExamRules();
    store::DatabaseManager::resetForTesting();
    store::DatabaseManager::initialize(store::SharedPrefsService::getInstance(), {});
    store::RecordStore::instance().initialize();
  }
  // What the program leaves when its window closes: the screens gone, the saves they
  // started written, then a new start over the same home.
  void closeWindow() {
    kit::AppToast::setHost(nullptr);
    window_.reset();
    DialogDriver::settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    kit::BackgroundJob::waitForDetached();
  }
  void restart() {
    closeWindow();
    store::RecordStore::instance().close();
    startStores();
  }

  // The exams page in a window, the exam's folder page over it, and the designer opened
  // from there, the exam's first answer changed, saved, and brought to `step`.
  void saveUpTo(AfterSave step) {
    window_ = std::make_unique<QFrame>();
    window_->setObjectName("page");
    window_->resize(1280, 800);
    window_->show();
    kit::AppToast::setHost(window_.get());
    library::ExamsPage::Params params;
    params.schoolId = kFixtureSchoolId;
    params.schoolName = kDesignSchool;
    params.folders = &folders_;
    params.openers = shell::libraryOpeners();
    auto* exams = new library::ExamsPage(std::move(params), window_.get());
    exams->setGeometry(window_->rect());
    exams->show();
    DialogDriver::settle();
    exams->openExam(designRoadExam());
    library::ExamFolderPage* folderPage = nullptr;
    veskar::test::waitUntil([&] { return (folderPage = window_->findChild<library::ExamFolderPage*>()); });
    veskar::test::waitUntil([&] { return folderPage->controller().runningReloads() == 0; });
    folderPage->editDesign();
    designer::ExamCanvasDesigner* designerPage = nullptr;
    veskar::test::waitUntil(
        [&] { return (designerPage = window_->findChild<designer::ExamCanvasDesigner*>()); });
    designerPage->setAnswer("s1", 0, 3);
    designerPage->save();
    DialogDriver dialogs(window_.get());
    veskar::test::waitUntil([&] {
      if (dialogs.button("validationWarnGoOn") != nullptr) dialogs.click("validationWarnGoOn");
      return dialogs.button("savedExport") != nullptr;
    });
    if (step == AfterSave::savedDialog) return;
    ASSERT_TRUE(dialogs.click("savedExport"));
    veskar::test::waitUntil([&] { return dialogs.button("exportResultOk") != nullptr; });
  }

  // The exam the library holds now, with the changed answer and its design.
  void expectTheSavedExamStored(const char* how) {
    const auto exams = store::ExamRepository().getAll(kFixtureSchoolId);
    ASSERT_EQ(exams->size(), 1u) << how;
    const model::Exam& stored = exams->front();
    ASSERT_TRUE(stored.config) << how;
    EXPECT_EQ(stored.config->answerKey.at("s1-0"), 3) << how << ": the answer changed before the save";
    EXPECT_EQ(stored.config->answerKey.at("s1-1"), 1) << how;
    EXPECT_EQ(stored.config->sections, designRoadExam().config->sections) << how;
  }

  veskar::testing::TempFolder ownHome_{"veskar-design-road"};
  fs::path home_;
  library::FolderNavController folders_;
  std::unique_ptr<QFrame> window_;
};

// A closed window at each step after the save: the next start finds the exam.
TEST_F(DesignerSaveRoad, AClosedWindowAfterTheSaveFindsTheExamStored) {
  for (const AfterSave step : {AfterSave::savedDialog, AfterSave::printResult}) {
    SCOPED_TRACE(afterSaveName(step));
    ASSERT_NO_FATAL_FAILURE(saveUpTo(step));
    restart();
    ASSERT_NO_FATAL_FAILURE(expectTheSavedExamStored(afterSaveName(step)));
    // The next round saves the same change again over the stored exam.
    model::Exam original = designRoadExam();
    store::ExamRepository().saveForDatabase(kFixtureSchoolId, {original});
  }
}

// The program killed at each step after the save (a process of its own, ended by
// SIGKILL: nothing of it runs after): the next start finds the exam.
TEST_F(DesignerSaveRoad, AKillAfterTheSaveFindsTheExamStored) {
  for (const AfterSave step : {AfterSave::savedDialog, AfterSave::printResult}) {
    SCOPED_TRACE(afterSaveName(step));
    store::ExamRepository().saveForDatabase(kFixtureSchoolId, {designRoadExam()});
    // The store is the child's while it runs, as another copy of the program's: this
    // process lets it go, lock and all.
    store::RecordStore::resetForTesting();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildHome, QString::fromStdString(home_.string()));
    env.insert(kChildStep, afterSaveName(step));
    for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT"})
      env.remove(own);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=DesignerSaveRoad.DISABLED_SavesAndWaitsToBeKilled"});
    QByteArray said;
    while (!said.contains("reached") && child.state() != QProcess::NotRunning) {
      child.waitForReadyRead(1000);
      said += child.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains(QByteArray("reached ") + afterSaveName(step))) << said.toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, not ended";
    startStores();
    ASSERT_NO_FATAL_FAILURE(expectTheSavedExamStored(afterSaveName(step)));
  }
}

// The program the test above kills: it saves up to the step it is told, says so, and
// waits. Run only by that test.
TEST_F(DesignerSaveRoad, DISABLED_SavesAndWaitsToBeKilled) {
  const char* step = std::getenv(kChildStep);
  ASSERT_NE(step, nullptr);
  const AfterSave at =
      std::string_view(step) == "printResult" ? AfterSave::printResult : AfterSave::savedDialog;
  ASSERT_NO_FATAL_FAILURE(saveUpTo(at));
  std::cout << "reached " << afterSaveName(at) << std::endl;
  veskar::test::waitUntil([] { return false; });
}

} // namespace
