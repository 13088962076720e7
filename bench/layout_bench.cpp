// Sheet geometry of a 200-question exam: the designer lays the sheet out again on every edit.
#include "sheet/bubble_layout.h"

#include <benchmark/benchmark.h>

namespace {

using veskar::store::ExamCanvasConfig;
using veskar::store::ExamSection;
using veskar::store::SectionType;

ExamSection section(std::string id, SectionType type, std::int64_t count, std::int64_t options,
                    std::int64_t columns) {
  ExamSection s;
  s.id = std::move(id);
  s.type = type;
  s.title = "section " + s.id;
  s.count = count;
  s.options = options;
  s.columns = columns;
  return s;
}

// 120 multiple-choice, 40 true/false, 20 matching and 20 graded essay questions with pictures.
ExamCanvasConfig twoHundredQuestions() {
  ExamCanvasConfig c;
  c.examId = "bench";
  c.paperSettings.language = "ar";
  c.sections.push_back(section("mcq-a", SectionType::mcq, 60, 4, 3));
  c.sections.push_back(section("mcq-b", SectionType::mcq, 60, 5, 3));
  c.sections.push_back(section("tf", SectionType::trueFalse, 40, 2, 4));
  c.sections.push_back(section("match", SectionType::matching, 20, 6, 1));
  ExamSection essay = section("essay", SectionType::essay, 20, 0, 1);
  essay.essayAnswerType = "lines";
  essay.essayIntegerCount = 5;
  essay.essayDecimalCount = 2;
  essay.essayConfig =
      nlohmann::ordered_json{{"questions", {{"3", {{"answerType", "boxes"}, {"gridRows", 6}}}}}};
  essay.stimuli.push_back(veskar::store::StimulusImage{"p1", 0, 0, "", 800, 400, std::nullopt});
  essay.stimuli.push_back(veskar::store::StimulusImage{"p2", 10, 0, "", 300, 400, std::nullopt});
  c.sections.push_back(essay);
  return c;
}

void BM_LayoutFor200Questions(benchmark::State& state) {
  const ExamCanvasConfig content = twoHundredQuestions();
  for (auto _ : state)
    benchmark::DoNotOptimize(veskar::sheet::BubbleLayout::layoutFor(content));
}
BENCHMARK(BM_LayoutFor200Questions)->Unit(benchmark::kMicrosecond);

} // namespace
