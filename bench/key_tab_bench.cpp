// The designer's key tab (the grades panel with its essay key cards) in a 1200 x 800
// window, for an exam of 30 essay questions of 10 marks and for the most the content
// allows (100 essay questions of 20 marks with four fraction cells each, after a section
// of 40 choice questions): the tab opened until it is drawn, a resize of the window
// (1200 x 800 and 1024 x 700 in turn, or across the compact tier to 560 x 800) and a key
// mark tapped, each until the window is drawn again. The host takes every change at once, as the designer
// does.
#include "bench_support.h"
#include "screen_bench_support.h"

#include "grades/ui/essay_key_grades_card.h"
#include "grades/ui/grades_panel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veskar;

model::ExamCanvasConfig keyTabExam(int essays, int marks, int fractions) {
  model::ExamCanvasConfig c;
  c.examId = "bench-key-tab";
  c.examName = "اختبار اللغة العربية النهائي";
  c.paperSettings.language = "ar";
  model::ExamSection mcq = bench::section("1", model::SectionType::mcq, "الاختيار من متعدد", 1, 40, 4, 2);
  model::ExamSection essay = bench::section("2", model::SectionType::essay, "السؤال", 41, essays, 0, 1);
  essay.essayIntegerCount = marks;
  essay.essayDecimalCount = fractions;
  c.sections = {mcq, essay};
  return c;
}

// The tab in its window, its host applying every change.
struct KeyTab {
  explicit KeyTab(const model::ExamCanvasConfig& config) : window(bench::themedWindow({1200, 800})) {
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    grades::GradesPanelCallbacks callbacks;
    callbacks.onConfigChanged = [this](const model::ExamCanvasConfig& changed) {
      if (panel) panel->setConfig(changed);
    };
    panel = new grades::GradesPanel(config, callbacks, window.get());
    column->addWidget(panel);
    bench::showScreen(window.get());
  }
  grades::EssayKeyGradesCard* card() const {
    return panel->findChild<grades::EssayKeyGradesCard*>(QStringLiteral("essayKeyCard-2"));
  }
  std::unique_ptr<QFrame> window;
  grades::GradesPanel* panel = nullptr;
};

void BM_KeyTabOpen(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const auto config = keyTabExam(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 static_cast<int>(state.range(2)));
  for (auto _ : state) {
    KeyTab tab(config);
    state.PauseTiming();
    if (tab.card() == nullptr) state.SkipWithError("no essay key card");
    tab.window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeyTabOpen)->Args({30, 10, 0})->Args({100, 20, 4})->Unit(benchmark::kMillisecond);

void BM_KeyTabResize(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  KeyTab tab(keyTabExam(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        static_cast<int>(state.range(2))));
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    tab.window->resize(wide ? QSize(1200, 800) : QSize(1024, 700));
    bench::showScreen(tab.window.get());
  }
}
BENCHMARK(BM_KeyTabResize)->Args({30, 10, 0})->Args({100, 20, 4})->Unit(benchmark::kMillisecond);

// The window narrowed below the compact tier's 600 and widened again: the circles take
// their other size.
void BM_KeyTabResizeAcrossTiers(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  KeyTab tab(keyTabExam(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        static_cast<int>(state.range(2))));
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    tab.window->resize(wide ? QSize(1200, 800) : QSize(560, 800));
    bench::showScreen(tab.window.get());
  }
}
BENCHMARK(BM_KeyTabResizeAcrossTiers)->Args({30, 10, 0})->Args({100, 20, 4})->Unit(benchmark::kMillisecond);

// A tap on a whole mark of a question near the top of the card, a different mark each time.
void BM_KeyTabTap(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  KeyTab tab(keyTabExam(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        static_cast<int>(state.range(2))));
  int tap = 0;
  for (auto _ : state) {
    grades::EssayKeyGradesCard* card = tab.card();
    if (card == nullptr || card->rows().empty()) return state.SkipWithError("no essay key card");
    grades::KeyStrip* strip = card->rows()[1]->wholeStrip();
    const QPoint at = strip->circleRect(++tap % 3).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
    bench::showScreen(tab.window.get());
  }
}
BENCHMARK(BM_KeyTabTap)->Args({30, 10, 0})->Args({100, 20, 4})->Unit(benchmark::kMillisecond);

} // namespace
