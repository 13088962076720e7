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
#include "program_window.h"
#include "saved_correction.h"

#include <benchmark/benchmark.h>

namespace {

using namespace veskar;

constexpr int kWindowClass = 309;
constexpr int kWindowPapers = 9;

void BM_MainWindowResizeUnderCorrection(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  model::ExamCanvasConfig config = bench::thirtyQuestionExam("bench-window", "الاختيار من متعدد");
  config.examName = "اختبار العلوم النهائي";
  bench::ProgramSchool school(config, kWindowClass, [](const auto& students, const auto& scans) {
    return bench::readPapersOf(students, kWindowPapers, scans);
  });
  bench::ProgramWindow window(school, {1200, 800});
  if (!window.listed()) return state.SkipWithError("the exams page never listed the exam");
  library::ExamFolderPage* folder = window.openFolder();
  if (folder == nullptr) return state.SkipWithError("the folder page did not open");
  review::ExamCorrectionScreen* screen = window.reopenCorrection(*folder);
  if (screen == nullptr) return state.SkipWithError("the correction screen did not open the saved papers");

  bench::timeResizesOver(state, window.window(), screen);
  if (screen->controller()->state().papers.size() != kWindowPapers)
    state.SkipWithError("the saved papers were not opened");
}
BENCHMARK(BM_MainWindowResizeUnderCorrection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
