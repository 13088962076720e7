// The correction screen at rest, resized. An exam of a class of 309 students, 9 of whom
// have a corrected paper in its saved correction: the exam's folder page stands in the
// window as the library opens it, the correction screen over it as a full page, shown at
// 1200 x 800. Each iteration is one resize of the window (arg 0: 1200 x 800 <-> 1366 x
// 768, within the wide arrangement; arg 1: 1200 <-> 700 wide, across the compact width)
// until the event loop has settled and the window is drawn again; the set-up runs on
// every core, the resizes on one (as a school's older computer has).
#include "bench_support.h"
#include "correction_screen_over.h"
#include "leave_correction.h"
#include "one_core.h"
#include "saved_correction.h"
#include "screen_bench_support.h"

#include "correction/correction_ports.h"
#include "correction/exam_rules_installer.h"
#include "correction/record_store_ports.h"
#include "correction/services/correction_branch_persistence_service.h"
#include "correction/services/correction_controller.h"
#include "kit/ui/page_route.h"
#include "library/ui/exam_folder_page.h"
#include "omr/layout/template_generator.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/page_route.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/key/secure_key_storage.h"
#include "store/preferences_store.h"
#include "store/record/record_store.h"
#include "store/school/student_repository.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace veskar;
namespace fs = std::filesystem;

constexpr int kResizeClass = 309;
constexpr int kResizePapers = 9;
constexpr const char* kResizeSchool = "bench-resize-school";
const QString kResizeSchoolName = QStringLiteral("مدرسة الفجر");
constexpr const char* kResizeScope = "class-3";

class ResizeScope : public correction::ScopeStudents {
public:
  explicit ResizeScope(std::vector<model::Student> students) : students_(std::move(students)) {}
  std::vector<model::Student> getStudentsUnder(const std::string&, const std::string&) const override {
    return students_;
  }

private:
  std::vector<model::Student> students_;
};

// The school: its students in a record store of their own, the exam and its saved
// correction of 9 scored papers.
struct ResizeSchool {
  QTemporaryDir dir;
  store::MemoryKeyStorage keys;
  std::unique_ptr<store::RecordStore> records;
  std::unique_ptr<store::PreferencesStore> prefs;
  store::AppDirectories dirs;
  std::vector<model::Student> students;
  model::ExamCanvasConfig config = bench::thirtyQuestionExam("bench-resize", "الاختيار من متعدد");
  model::Exam exam;
  model::SavedScanSession saved;

  ResizeSchool() {
    correction::installExamRules();
    const fs::path root = dir.path().toStdString();
    records = std::make_unique<store::RecordStore>(root / "records", keys);
    records->initialize();
    prefs = store::PreferencesStore::open(root / "support");
    dirs.initialize({root / "support", root / "Documents"}, *prefs);
    config.examName = "اختبار العلوم النهائي";
    config.courseName = "العلوم";
    config.className = "الثالث المتوسط";
    config.scopeNodeId = kResizeScope;
    exam = model::Exam::fromConfig(config);
    students = bench::classOf(kResizeSchool, kResizeScope, kResizeClass);
    store::StudentRepository(*records).saveAll(students);
    saved = bench::savedCorrectionOf(config, kResizeSchool, "تصحيح 2024-04-02 10:15",
                                     bench::readPapersOf(students, kResizePapers, root));
  }
  ~ResizeSchool() {
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    records->close();
  }

  // The exam's folder page, as the library opens it.
  library::ExamFolderPage* openFolderPage() const {
    library::ExamFolderPage::Params p;
    p.link.exam = exam;
    p.link.schoolId = kResizeSchool;
    p.link.schoolName = kResizeSchoolName;
    p.link.onUpdate = [](const model::Exam&) { return true; };
    p.link.onDelete = [](const model::Exam&) { return true; };
    p.directories = store::ExamFolderService(kResizeSchoolName.toStdString(), dirs);
    library::ExamFolderRecords r;
    r.savedSession = [this](const std::string&, const std::string&) {
      return [saved = saved] { return store::ScanSessionRepositoryImpl::ExamRead{saved, {}}; };
    };
    r.roster = [this](const std::string&, const std::string&) { return students; };
    r.deleteSession = [](const std::string&, const std::string&) {};
    p.records = r;
    return new library::ExamFolderPage(std::move(p));
  }

  // The correction screen over the saved correction.
  review::ExamCorrectionScreen* makeScreen() {
    return bench::correctionScreenOver(
        *records, {kResizeSchool, kResizeSchoolName.toStdString(), std::make_shared<ResizeScope>(students)},
        config, exam, saved, fs::path(dir.path().toStdString()));
  }
};

void BM_CorrectionScreenResizeAtRest(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  ResizeSchool school;
  auto window = bench::themedWindow({1200, 800});
  library::ExamFolderPage* page = school.openFolderPage();
  kit::PageRoute::push(window.get(), page);
  while (page->controller().runningReloads() > 0 || page->controller().loading())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  bench::settleScreen(window.get());
  review::ExamCorrectionScreen* screen = school.makeScreen();
  review::pushFullPage(page, screen, {});
  for (int round = 0; round < 400 && screen->controller()->state().phase != correction::CorrectionPhase::done;
       ++round)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  bench::showScreen(window.get());
  bench::timeResizesOver(state, window.get(), screen);
  if (screen->controller()->state().papers.size() != kResizePapers)
    state.SkipWithError("the saved papers were not opened");
  bench::leaveCorrection(screen);
  window.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_CorrectionScreenResizeAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
