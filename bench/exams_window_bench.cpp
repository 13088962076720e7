// The exams page in the program's own window (made as main() makes it, 1366 x 768) over
// a school whose term folder holds 500 exams, 10 of them corrected (300 papers each),
// beside six other folders at the root. Each iteration is one change as a teacher makes
// it, timed until the window is drawn again, on one core (the set-up uses them all):
//   0: the folder opened by a click on its tile at the root of an exams page just shown
//      (its cards, the breadcrumb; the figures already read);
//   1: the window resized between 1366 x 768 and 1280 x 720 with the folder open;
//   2: the first letter typed in the search of the folder just opened;
//   3: the backspace that empties the search and brings the 500 cards back;
//   4: the exams chosen in the rail from the students page, until the root's tiles are
//      drawn with the figures read.
#include "bench_support.h"
#include "one_core.h"
#include "shell_window.h"

#include "library/ui/exam_card.h"
#include "library/ui/exam_folder_grid.h"
#include "library/ui/exams_grid_view.h"
#include "library/ui/exams_page.h"
#include "model/library/exam_folder.h"
#include "saved_correction.h"
#include "store/library/exam_folder_repository.h"
#include "store/library/exam_repository.h"
#include "store/session/scan_session_repository_impl.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace veskar;

constexpr int kWindowFolderExams = 500;
constexpr int kWindowCorrected = 10;
constexpr int kWindowPapers = 300;
const char* const kWindowTermId = "term-1";

const char* const kWindowSubjects[] = {"الرياضيات", "العلوم",    "الفيزياء", "الكيمياء",  "الأحياء",
                                       "التاريخ",   "الجغرافيا", "الحاسوب",  "الإنجليزي", "العربية"};

void fillExamsSchool(const std::string& schoolId, const std::string& home) {
  std::vector<model::ExamFolder> folders;
  model::ExamFolder term;
  term.id = schoolId + "_" + kWindowTermId;
  term.name = "الفصل الدراسي الأول";
  term.order = 0;
  folders.push_back(term);
  for (int f = 1; f <= 6; ++f) {
    model::ExamFolder other;
    other.id = schoolId + "_folder-" + std::to_string(f);
    other.name = std::string("الصف ") + std::to_string(f) + " — " + kWindowSubjects[f];
    other.order = f;
    folders.push_back(other);
  }
  store::ExamFolderRepository().replaceForDatabase(schoolId, folders);

  const std::vector<model::Student> students = bench::classOf(schoolId, schoolId + "_class-3", kWindowPapers);
  std::vector<model::Exam> exams;
  store::ScanSessionRepositoryImpl sessions;
  for (int e = 0; e < kWindowFolderExams; ++e) {
    model::ExamCanvasConfig config = bench::thirtyQuestionExam("window-exam-" + std::to_string(e));
    config.examName = std::string("اختبار ") + kWindowSubjects[e % 10] + " رقم " + std::to_string(e + 1);
    config.courseName = kWindowSubjects[e % 10];
    config.className = "الثالث " + std::to_string(e % 7 + 1);
    model::Exam exam = model::Exam::fromConfig(config);
    exam.folderId = term.id;
    exams.push_back(exam);
    if (e % (kWindowFolderExams / kWindowCorrected) == 0)
      sessions.save(bench::savedCorrectionOf(config, schoolId, "تصحيح 2024-04-02 10:15",
                                             bench::readPapersOf(students, kWindowPapers, home)));
  }
  store::ExamRepository().saveForDatabase(schoolId, exams);
}

bench::ShellSchool& examsWindowSchool() {
  static bench::ShellSchool school(
      [](const std::string& id) { fillExamsSchool(id, (std::filesystem::temp_directory_path()).string()); },
      "مدرسة الأمل");
  return school;
}

library::FolderTile* termTile(const bench::ShellWindow& w) {
  for (auto* tile : w.window()->findChildren<library::FolderTile*>())
    if (tile->isVisible() && tile->folder().id.ends_with(kWindowTermId)) return tile;
  return nullptr;
}

QWidget* railButton(const bench::ShellWindow& w, const char* name) {
  for (auto* button : w.window()->findChildren<QWidget*>(QString::fromLatin1(name)))
    if (button->isVisible()) return button;
  return nullptr;
}

// The exams page in the window, at the root, the figures read.
library::ExamsPage* examsPageAtRoot(bench::ShellWindow& w) {
  library::ExamsPage* page = nullptr;
  const bool listed = bench::shellWindowWaitFor([&] {
    page = w.find<library::ExamsPage>();
    return page != nullptr && !page->controller().isLoading() &&
           page->correctionStats().size() >= static_cast<std::size_t>(kWindowCorrected) &&
           termTile(w) != nullptr;
  });
  return listed ? page : nullptr;
}

// In the term folder with its cards drawn.
bool inTerm(library::ExamsPage* page) {
  return page->grid() != nullptr && page->grid()->params().exams.size() == kWindowFolderExams &&
         !page->grid()->cards().empty();
}

void BM_ProgramWindowFolderOf500Exams(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  bench::ShellWindow w(examsWindowSchool(), QStringLiteral("exams"));
  library::ExamsPage* page = examsPageAtRoot(w);
  if (page == nullptr) return state.SkipWithError("the exams page never listed the school's folders");
  const int what = static_cast<int>(state.range(0));
  bool right = true;
  // The exams chosen in the rail from the students page: a new exams page, its library
  // read and its figures come.
  const auto examsFromTheRail = [&] {
    bench::clickMiddleOf(railButton(w, "nav_exams"));
    page = examsPageAtRoot(w);
    w.drawn();
    right = right && page != nullptr;
  };
  const auto freshPage = [&] {
    // From the root: the shell keeps the folder open across its views.
    w.home()->handleBackRequest();
    bench::clickMiddleOf(railButton(w, "nav_students"));
    w.drawn();
    examsFromTheRail();
  };
  const auto openTerm = [&] {
    bench::clickMiddleOf(termTile(w)->card());
    w.drawn();
  };
  const QString letter = QStringLiteral("ك"); // the chemistry exams: a tenth
  if (what == 1 || what == 3) {
    openTerm();
    if (!inTerm(page)) return state.SkipWithError("the folder did not open");
  }
  bool wide = true;
  {
    bench::OneCore oneCore;
    if (!oneCore.pinned()) state.SkipWithError("the process cannot be kept on one core");
    for (auto _ : state) {
      switch (what) {
      case 0:
        state.PauseTiming();
        freshPage();
        state.ResumeTiming();
        openTerm();
        state.PauseTiming();
        right = right && inTerm(page);
        state.ResumeTiming();
        break;
      case 1:
        wide = !wide;
        w.window()->resize(wide ? bench::ShellWindow::kSchoolScreen : QSize(1280, 720));
        w.drawn();
        break;
      case 2:
        state.PauseTiming();
        freshPage();
        openTerm();
        page->searchField()->setFocus();
        state.ResumeTiming();
        bench::typeLetter(page->searchField(), letter);
        w.drawn();
        state.PauseTiming();
        right = right && page->grid()->params().exams.size() == kWindowFolderExams / 10;
        state.ResumeTiming();
        break;
      case 3:
        state.PauseTiming();
        page->searchField()->setFocus();
        bench::typeLetter(page->searchField(), letter);
        w.drawn();
        state.ResumeTiming();
        bench::eraseLetter(page->searchField());
        w.drawn();
        state.PauseTiming();
        right = right && page->grid()->params().exams.size() == kWindowFolderExams;
        state.ResumeTiming();
        break;
      case 4:
        state.PauseTiming();
        bench::clickMiddleOf(railButton(w, "nav_students"));
        w.drawn();
        state.ResumeTiming();
        examsFromTheRail();
        break;
      default:
        break;
      }
    }
  }
  if (!right) state.SkipWithError("the page did not show what the change asked for");
  static const char* const kLabels[] = {"open the folder", "resize", "first letter", "backspace to all",
                                        "exams from the rail"};
  state.SetLabel(kLabels[what]);
}
BENCHMARK(BM_ProgramWindowFolderOf500Exams)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
