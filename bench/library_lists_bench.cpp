// The exam library's lists at a school's real size, in the program's theme, drawn
// offscreen as a window's event loop draws them: the exams page with 300 exams in one
// folder (opened, each key typed in its search, the window resized within the wide
// arrangement and across 800), the root's 300 folder tiles (opened, the window across
// 800), the correct step of an exam for a class of 300 (shown, the window resized) and a
// resize of the window while a full page stands over the folder page of an exam with
// 309 students in its scope and 9 papers (the folder page's share of the correction
// screen's relayout: the screen itself is a plain page here). Each figure is the time
// from the change until the window has been laid out and painted again; run on one core
// (taskset -c).
#include "correction/exam_rules_installer.h"
#include "kit/ui/page_route.h"
#include "kit/ui/theme_installer.h"
#include "library/services/exam_folder_controller.h"
#include "library/services/folder_nav_controller.h"
#include "library/ui/exam_card.h"
#include "library/ui/exam_folder_grid.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exam_steps_view.h"
#include "library/ui/exams_page.h"
#include "review/ui/page_route.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/preferences_store.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace veskar;

constexpr int kListExams = 300;
constexpr int kListFolders = 300;
constexpr int kListClass = 300;
const std::string kListSchool = "school-lists";
const QString kListSchoolName = QStringLiteral("مدرسة الأمل");

const char* const kListSubjects[] = {"الرياضيات", "العلوم",    "الفيزياء", "الكيمياء",  "الأحياء",
                                     "التاريخ",   "الجغرافيا", "الحاسوب",  "الإنجليزي", "العربية"};

// Lays out and paints what the last change asked for, and deletes what it dropped.
void listsSettle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool listsWidgets(benchmark::State& state) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
  state.SkipWithError("needs the run's widgets application");
  return false;
}

// A school's exam library in memory and its exam folders in a temporary installation.
struct ListsSchool {
  ListsSchool() {
    correction::installExamRules();
    kit::installAppTheme(kit::AppTheme::lightTheme());
    std::string pattern = (fs::temp_directory_path() / "veskar-bench-lists-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    prefs = store::PreferencesStore::open(root / "support");
    dirs.initialize({root / "support", root / "Documents"}, *prefs);
    model::ExamFolder term;
    term.id = "term-1";
    term.name = "الفصل الدراسي الأول";
    folders.push_back(term);
    for (int f = 0; f < kListFolders; ++f) {
      model::ExamFolder folder;
      folder.id = "root-" + std::to_string(f);
      folder.name = "الصف " + std::to_string(f + 1) + " — " + kListSubjects[f % 10];
      folder.order = f + 1;
      folders.push_back(folder);
    }
    for (int e = 0; e < kListExams; ++e) {
      model::ExamCanvasConfig config = model::ExamCanvasConfig::blank("ar");
      config.examId = "exam-" + std::to_string(e);
      config.examName = std::string("اختبار ") + kListSubjects[e % 10] + " رقم " + std::to_string(e + 1);
      config.courseName = kListSubjects[e % 10];
      config.className = "الثالث " + std::to_string(e % 7 + 1);
      model::Exam exam = model::Exam::fromConfig(config);
      exam.folderId = term.id;
      exams.push_back(exam);
      if (e % 15 == 0) {
        correction::ExamCorrectionStats s;
        s.scannedCount = 28;
        s.printedCount = 30;
        s.unmatchedCount = e % 2;
        stats[exam.id] = s;
      }
    }
  }
  ~ListsSchool() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  library::ExamLibraryStore store() const {
    library::ExamLibraryStore s;
    s.loadExams = [this](const std::string&) { return exams; };
    s.saveExams = [](const std::string&, const std::vector<model::Exam>&) {};
    s.loadFiles = [](const std::string&) { return std::vector<model::ExternalFile>{}; };
    s.saveFiles = [](const std::string&, const std::vector<model::ExternalFile>&) {};
    s.loadFolders = [this](const std::string&) { return folders; };
    s.saveFolders = [](const std::string&, const std::vector<model::ExamFolder>&) {};
    return s;
  }
  store::ExamFolderService directories() const {
    return store::ExamFolderService(kListSchoolName.toStdString(), dirs);
  }

  fs::path root;
  std::unique_ptr<store::PreferencesStore> prefs;
  store::AppDirectories dirs;
  std::vector<model::Exam> exams;
  std::vector<model::ExamFolder> folders;
  std::map<std::string, correction::ExamCorrectionStats> stats;
};

ListsSchool& listsSchool() {
  static ListsSchool s;
  return s;
}

// The exams page in a window of its own, in `folder` (none: the root).
struct ListsExamsPage {
  explicit ListsExamsPage(const std::optional<std::string>& folder, int width = 1280) {
    ListsSchool& s = listsSchool();
    nav.load(kListSchool, s.store().loadFolders);
    nav.setFolder(folder);
    window.resize(width, 800);
    library::ExamsPage::Params p;
    p.schoolId = kListSchool;
    p.schoolName = kListSchoolName;
    p.folders = &nav;
    p.store = s.store();
    p.directories = s.directories();
    p.userDataFolder = s.root / "Documents";
    p.stats = [&s](const std::string&) { return s.stats; };
    p.openFolderPage = [](QWidget*, library::ExamFolderPageLink, std::function<void()>) {};
    page = new library::ExamsPage(std::move(p), &window);
    page->setGeometry(window.rect());
    window.show();
    listsSettle();
  }
  ~ListsExamsPage() {
    delete page;
    listsSettle();
  }
  void resize(int width) {
    window.resize(width, 800);
    page->setGeometry(window.rect());
    listsSettle();
  }

  library::FolderNavController nav;
  QWidget window;
  library::ExamsPage* page = nullptr;
};

// From construction until the cards are drawn with their figures.
void BM_ExamsPageOpen300ExamsInAFolder(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  std::size_t cards = 0;
  bool figures = true;
  for (auto _ : state) {
    ListsExamsPage open("term-1");
    state.PauseTiming();
    cards = open.page->findChildren<library::ExamCard*>().size();
    figures = figures && !open.page->correctionStats().empty();
    state.ResumeTiming();
  }
  if (!figures) state.SkipWithError("the figures did not arrive");
  state.counters["cards_made"] = static_cast<double>(cards);
}
BENCHMARK(BM_ExamsPageOpen300ExamsInAFolder)->Unit(benchmark::kMillisecond);

// Each key typed into the focused search: a subject's name letter by letter, then
// erased letter by letter, so the list narrows and widens again.
void BM_ExamsPageSearchKeyOf300Exams(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  ListsExamsPage open("term-1");
  QLineEdit* search = open.page->searchField();
  search->setFocus();
  const QString word = QStringLiteral("الفيزياء");
  int step = 0;
  for (auto _ : state) {
    const bool typing = step < word.size();
    QKeyEvent press(QEvent::KeyPress, typing ? 0 : Qt::Key_Backspace, Qt::NoModifier,
                    typing ? QString(word[step]) : QString());
    QApplication::sendEvent(search, &press);
    listsSettle();
    step = (step + 1) % (2 * word.size());
  }
  if (!search->text().isEmpty() && step == 0) state.SkipWithError("the search was not erased");
  state.counters["keys"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExamsPageSearchKeyOf300Exams)->Unit(benchmark::kMillisecond);

// The window resized to and fro: arg 0 within the wide arrangement (1280 and 1200), arg 1
// across 800 (1280 and 700).
void BM_ExamsPageResizeOf300Exams(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  ListsExamsPage open("term-1");
  const int other = state.range(0) == 1 ? 700 : 1200;
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    open.resize(wide ? 1280 : other);
  }
}
BENCHMARK(BM_ExamsPageResizeOf300Exams)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The root's 300 folder tiles: opened.
void BM_FolderTilesOpen300Folders(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  std::size_t tiles = 0;
  for (auto _ : state) {
    ListsExamsPage open(std::nullopt);
    state.PauseTiming();
    tiles = open.page->findChildren<library::FolderTile*>().size();
    state.ResumeTiming();
  }
  if (tiles == 0) state.SkipWithError("no folder tiles");
  state.counters["tiles_made"] = static_cast<double>(tiles);
}
BENCHMARK(BM_FolderTilesOpen300Folders)->Unit(benchmark::kMillisecond);

// The root's 300 folder tiles: the window across 800 (1280 and 700).
void BM_FolderTilesResizeAcross800(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  ListsExamsPage open(std::nullopt);
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    open.resize(wide ? 1280 : 700);
  }
}
BENCHMARK(BM_FolderTilesResizeAcross800)->Unit(benchmark::kMillisecond);

// An exam of a class of `students` of whom `papers` have a scored paper in its saved
// correction.
struct ListsCorrectedExam {
  ListsCorrectedExam(int students, int papers) {
    model::ExamCanvasConfig config = model::ExamCanvasConfig::blank("ar");
    config.examId = "corrected-" + std::to_string(students);
    config.examName = "اختبار العلوم النهائي";
    config.courseName = "العلوم";
    config.className = "الثالث";
    config.scopeNodeId = "class-3";
    // A finished design: every question keyed.
    for (const model::ExamSection& section : config.sections)
      if (section.type != model::SectionType::essay)
        for (std::int64_t q = 0; q < section.count; ++q)
          config.answerKey[section.id + "-" + std::to_string(q)] = static_cast<int>(q % section.options);
    exam = model::Exam::fromConfig(config);
    session.id = "session-" + std::to_string(students);
    session.examId = config.examId;
    session.databaseId = kListSchool;
    session.label = "تصحيح 2024-04-02 10:15";
    for (int i = 0; i < students; ++i) {
      model::Student s;
      s.id = "student-" + std::to_string(i);
      s.name = std::string("طالب ") + kListSubjects[i % 10] + " " + std::to_string(i + 1);
      roster.push_back(s);
      if (i >= papers) continue;
      model::SavedScannedPaper paper;
      paper.fileName = std::to_string(i) + ".jpg";
      paper.filePath = "/scans/" + paper.fileName;
      paper.matchedStudentId = s.id;
      paper.scoring = model::ScoringResult{};
      session.papers.push_back(paper);
    }
  }
  library::ExamFolderPage* open(QWidget* context) const {
    library::ExamFolderPage::Params p;
    p.link.exam = exam;
    p.link.schoolId = kListSchool;
    p.link.schoolName = kListSchoolName;
    p.link.onUpdate = [](const model::Exam&) { return true; };
    p.link.onDelete = [](const model::Exam&) { return true; };
    p.directories = listsSchool().directories();
    library::ExamFolderRecords records;
    records.savedSession = [this](const std::string&, const std::string&) {
      return [session = session] { return store::ScanSessionRepositoryImpl::ExamRead{session, {}}; };
    };
    records.roster = [this](const std::string&, const std::string&) { return roster; };
    records.deleteSession = [](const std::string&, const std::string&) {};
    p.records = records;
    return new library::ExamFolderPage(std::move(p), context);
  }
  static void waitForLoad(library::ExamFolderPage* page) {
    while (page->controller().runningReloads() > 0 || page->controller().loading())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    listsSettle();
  }

  model::Exam exam;
  model::SavedScanSession session;
  std::vector<model::Student> roster;
};

// The correct step of a class of 300, 290 of them without a paper: arg 0, from the
// folder's data read until the step is drawn; arg 1, the window resized to and fro
// within the wide arrangement (1280 and 1200).
void BM_CorrectStepOfAClassOf300(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  const ListsCorrectedExam corrected(kListClass, 10);
  QWidget window;
  window.resize(1280, 800);
  window.show();
  std::size_t rows = 0;
  if (state.range(0) == 0) {
    bool correctShown = true;
    for (auto _ : state) {
      state.PauseTiming();
      library::ExamFolderPage* page = corrected.open(&window);
      page->setGeometry(window.rect());
      page->show();
      while (page->controller().runningReloads() > 0 || page->controller().loading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      // The data has arrived; the page draws it from here.
      state.ResumeTiming();
      listsSettle();
      state.PauseTiming();
      correctShown = correctShown && page->stepsView() != nullptr &&
                     page->stepsView()->shownStep() == library::ExamStepsView::Step::correct;
      rows = page->findChildren<library::SectionRow*>().size();
      delete page;
      listsSettle();
      state.ResumeTiming();
    }
    if (!correctShown) state.SkipWithError("the correct step is not shown");
    state.counters["rows_made"] = static_cast<double>(rows);
    return;
  }
  library::ExamFolderPage* page = corrected.open(&window);
  page->setGeometry(window.rect());
  page->show();
  ListsCorrectedExam::waitForLoad(page);
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    window.resize(wide ? 1280 : 1200, 800);
    page->setGeometry(window.rect());
    listsSettle();
  }
  state.counters["rows_made"] = static_cast<double>(page->findChildren<library::SectionRow*>().size());
  delete page;
  listsSettle();
}
BENCHMARK(BM_CorrectStepOfAClassOf300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window resized to and fro (1200 and 1280 wide) while a full page stands over the
// folder page of an exam with 309 students in scope and 9 papers, as the correction
// screen stands over it.
void BM_ResizeOverTheFolderPageOf309Students(benchmark::State& state) {
  if (!listsWidgets(state)) return;
  const ListsCorrectedExam corrected(309, 9);
  QWidget window;
  window.resize(1200, 800);
  window.show();
  library::ExamFolderPage* page = corrected.open(nullptr);
  kit::PageRoute::push(&window, page);
  ListsCorrectedExam::waitForLoad(page);
  auto* screen = new QWidget;
  screen->setObjectName("standInCorrectionScreen");
  review::pushFullPage(page, screen, {});
  listsSettle();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    window.resize(wide ? 1280 : 1200, 800);
    listsSettle();
  }
  delete screen;
  listsSettle();
}
BENCHMARK(BM_ResizeOverTheFolderPageOf309Students)->Unit(benchmark::kMillisecond);

} // namespace
