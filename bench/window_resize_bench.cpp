// The program's window resized under the correction screen. A school of 309 students
// with an exam whose saved correction holds 9 scored papers, in the program's own
// record store; the window made as main() makes it, the exams page on view in the home
// shell, the exam's folder page opened from it and the saved correction reopened from
// the folder page, as the teacher opens them. Each iteration is one resize of the window
// (arg 0: 1200 x 800 <-> 1366 x 768, within the correction screen's wide arrangement;
// arg 1: 1200 <-> 700 wide, across its compact width) until the event loop has settled
// and the window is drawn again; the set-up runs on every core, the resizes on one.
#include "bench_support.h"
#include "correction_screen_over.h"
#include "leave_correction.h"
#include "one_core.h"
#include "saved_correction.h"
#include "screen_bench_support.h"

#include "correction/exam_rules_installer.h"
#include "correction/services/correction_branch_persistence_service.h"
#include "correction/services/correction_controller.h"
#include "kit/services/background_job.h"
#include "kit/ui/navigator.h"
#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exams_page.h"
#include "omr/layout/template_generator.h"
#include "review/ui/exam_correction_screen.h"
#include "shell/ui/app_pages.h"
#include "shell/ui/app_start.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "store/app_directories.h"
#include "store/library/exam_repository.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "store/school/student_repository.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"
#include "store/session/scan_session_repository_impl.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

using namespace veskar;

constexpr int kWindowClass = 309;
constexpr int kWindowPapers = 9;

// A new process holds none of the program's services.
void resetServices() {
  store::RecordStore::resetForTesting();
  store::SharedPrefsService::resetForTesting();
  store::DatabaseManager::resetForTesting();
  library::SubjectManager::resetForTesting();
  library::ArchiveService::resetForTesting();
}

// Turns the event loop until `done` or a minute has passed.
template <typename Done>
bool waitFor(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The school in a HOME of its own: its students, the exam and its saved correction.
struct WindowSchool {
  QTemporaryDir home;
  std::string schoolId;
  model::ExamCanvasConfig config = bench::thirtyQuestionExam("bench-window", "الاختيار من متعدد");
  model::Exam exam;

  WindowSchool() {
    correction::installExamRules();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
      unsetenv(name);
    setenv("HOME", home.path().toUtf8().constData(), 1);
    resetServices();
    store::initializeAppDirectories();
    store::RecordStore::instance().initialize();
    store::DatabaseManager::initialize(store::SharedPrefsService::getInstance(), {});
    const auto made = store::registerNewSchool("مدرسة الفجر", 0xFF3B82F6, store::AppDirectories::instance());
    if (!made.ok()) throw std::runtime_error("window bench: no school: " + made.error);
    schoolId = made.school->id;

    const std::vector<model::Student> students =
        bench::classOf(schoolId, schoolId + "_class-3", kWindowClass);
    store::StudentRepository().saveAll(students);
    config.examName = "اختبار العلوم النهائي";
    config.courseName = "العلوم";
    config.className = "الثالث المتوسط";
    exam = model::Exam::fromConfig(config);
    store::ExamRepository().saveForDatabase(schoolId, {exam});

    const model::SavedScanSession saved =
        bench::savedCorrectionOf(config, schoolId, "تصحيح 2024-04-02 10:15",
                                 bench::readPapersOf(students, kWindowPapers, home.path().toStdString()));
    store::ScanSessionRepositoryImpl().save(saved);
    store::RecordStore::instance().close();
  }
  ~WindowSchool() { resetServices(); }
};

void BM_MainWindowResizeUnderCorrection(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  WindowSchool school;
  resetServices();
  shell::StartOptions options = shell::applicationStartOptions();
  kit::Navigator* navigator = nullptr;
  options.splashPage = [&navigator](kit::Navigator& n) -> QWidget* {
    navigator = &n;
    return new QWidget;
  };
  std::unique_ptr<shell::OMRApp> window = shell::startMainWindow(options);
  shell::runStartupBackgroundWork(options);
  navigator->replaceNamed("/home");
  library::ExamsPage* exams = nullptr;
  const bool listed = waitFor([&] {
    auto* home = window->findChild<shell::HomePage*>();
    if (home == nullptr) return false;
    if (exams == nullptr) home->navigateTo(QStringLiteral("exams"));
    exams = window->findChild<library::ExamsPage*>();
    return exams != nullptr && exams->correctionStats().contains(school.exam.id);
  });
  if (!listed) return state.SkipWithError("the exams page never listed the exam");
  window->resize(1200, 800);
  bench::settleScreen(window.get());

  exams->openExam(school.exam);
  library::ExamFolderPage* folder = nullptr;
  const bool folderOpen = waitFor([&] {
    folder = window->findChild<library::ExamFolderPage*>();
    return folder != nullptr && folder->isVisible() && folder->controller().runningReloads() == 0 &&
           !folder->controller().loading();
  });
  if (!folderOpen) return state.SkipWithError("the folder page did not open");
  bench::settleScreen(window.get());
  const auto saved = store::ScanSessionRepositoryImpl().getForExam(school.schoolId, school.exam.id);
  if (!saved) return state.SkipWithError("the saved correction is not in the store");
  folder->reopen(*saved);
  review::ExamCorrectionScreen* screen = nullptr;
  const bool corrected = waitFor([&] {
    screen = window->findChild<review::ExamCorrectionScreen*>();
    return screen != nullptr && screen->controller()->state().phase == correction::CorrectionPhase::done;
  });
  if (!corrected) return state.SkipWithError("the correction screen did not open the saved papers");
  bench::showScreen(window.get());

  bench::timeResizesOver(state, window.get(), screen);
  if (screen->controller()->state().papers.size() != kWindowPapers)
    state.SkipWithError("the saved papers were not opened");
  bench::leaveCorrection(screen);
  window.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  kit::BackgroundJob::waitForDetached();
}
BENCHMARK(BM_MainWindowResizeUnderCorrection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
