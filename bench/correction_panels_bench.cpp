// First show and rebuild of the statistics and item-analysis panels over 1,000 scored
// papers of 100 questions, drawn offscreen; and the first opening of the item-analysis
// and objectives tabs of a correction of 300 papers, 100 questions and 50 objectives, in
// the insights column of a 1200 x 800 window.
#include "review/ui/correction_item_analysis_panel.h"
#include "review/ui/correction_objectives_panel.h"
#include "review/ui/correction_stats_panel.h"
#include "scored_session.h"
#include "screen_bench_support.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace veskar;

// The benchmarks' own entry point makes the widgets application.
void widgets() {
  Q_ASSERT(qobject_cast<QApplication*>(QCoreApplication::instance()));
}

review::SharedPapers session() {
  static const review::SharedPapers papers =
      std::make_shared<const std::vector<model::ScannedPaper>>(bench::scoredSession());
  return papers;
}

void BM_StatsPanelFirstShow(benchmark::State& state) {
  widgets();
  const auto papers = session();
  for (auto _ : state) {
    review::CorrectionStatsPanel panel(papers);
    panel.resize(260, 620);
    QImage image = panel.grab().toImage();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_StatsPanelFirstShow)->Unit(benchmark::kMillisecond);

void BM_StatsPanelRebuildSameList(benchmark::State& state) {
  widgets();
  const auto papers = session();
  review::CorrectionStatsPanel panel(papers);
  for (auto _ : state)
    panel.setPapers(papers);
}
BENCHMARK(BM_StatsPanelRebuildSameList)->Unit(benchmark::kMicrosecond);

void BM_ItemAnalysisFirstShow(benchmark::State& state) {
  widgets();
  const auto papers = session();
  for (auto _ : state) {
    review::CorrectionItemAnalysisPanel panel(papers, nullptr, {});
    panel.resize(260, 620);
    QImage image = panel.grab().toImage();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_ItemAnalysisFirstShow)->Unit(benchmark::kMillisecond);

void BM_ItemAnalysisRebuildSameInputs(benchmark::State& state) {
  widgets();
  const auto papers = session();
  review::CorrectionItemAnalysisPanel panel(papers, nullptr, {});
  for (auto _ : state)
    panel.setInputs(papers, nullptr, {});
}
BENCHMARK(BM_ItemAnalysisRebuildSameInputs)->Unit(benchmark::kMicrosecond);

// A class of 300: the papers, the key and 50 objectives of two questions each.
struct ClassSession {
  review::SharedPapers papers =
      std::make_shared<const std::vector<model::ScannedPaper>>(bench::scoredSession(300, 100));
  review::SharedAnswerKey key = std::make_shared<const model::AnswerKey>(bench::sessionKey(100));
  review::SharedObjectives objectives = [] {
    std::vector<model::ExamObjective> out;
    for (int i = 0; i < 50; ++i) {
      model::ExamObjective o;
      o.id = "obj_" + std::to_string(i);
      o.name = "فهم المقروء واستنتاج الفكرة الرئيسة " + std::to_string(i + 1);
      o.startQuestion = 2 * i + 1;
      o.endQuestion = 2 * i + 2;
      out.push_back(o);
    }
    return std::make_shared<const std::vector<model::ExamObjective>>(std::move(out));
  }();
};

const ClassSession& classSession() {
  static const ClassSession session;
  return session;
}

// From the panel's making (its figures worked out) until it is drawn in the insights column.
template <typename Make>
void firstOpen(benchmark::State& state, Make make) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  auto window = bench::themedWindow({1200, 800});
  for (auto _ : state) {
    QWidget* panel = make();
    panel->setParent(window.get());
    panel->setGeometry(940, 0, 260, 800);
    panel->show();
    bench::showScreen(window.get());
    state.PauseTiming();
    delete panel;
    state.ResumeTiming();
  }
}

void BM_ItemAnalysisFirstOpenOfAClass(benchmark::State& state) {
  const ClassSession& s = classSession();
  firstOpen(state, [&] { return new review::CorrectionItemAnalysisPanel(s.papers, s.key, {}); });
}
BENCHMARK(BM_ItemAnalysisFirstOpenOfAClass)->Unit(benchmark::kMillisecond);

void BM_ObjectivesFirstOpenOfAClass(benchmark::State& state) {
  const ClassSession& s = classSession();
  firstOpen(state, [&] { return new review::CorrectionObjectivesPanel(s.papers, s.objectives); });
}
BENCHMARK(BM_ObjectivesFirstOpenOfAClass)->Unit(benchmark::kMillisecond);

} // namespace
