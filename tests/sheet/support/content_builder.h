#pragma once

#include "model/content/exam_canvas_config.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Small exam contents for geometry tests.
namespace veskar::sheet::testing {

inline store::ExamSection section(std::string id, store::SectionType type, std::int64_t count,
                                  std::int64_t options = 4, std::int64_t columns = 1) {
  store::ExamSection s;
  s.id = std::move(id);
  s.type = type;
  s.title = "s" + s.id;
  s.count = count;
  s.options = options;
  s.columns = columns;
  return s;
}

inline store::ExamSection mcq(std::string id, std::int64_t count, std::int64_t columns = 1,
                              std::int64_t options = 4) {
  return section(std::move(id), store::SectionType::mcq, count, options, columns);
}

// An essay section without question text or grade cells, each answer area of the given height.
inline store::ExamSection essay(std::string id, std::int64_t count, double answerHeight = 100) {
  store::ExamSection s = section(std::move(id), store::SectionType::essay, count, 0, 1);
  s.showEssayQuestion = false;
  s.essayConfig = nlohmann::ordered_json{{"answerHeightPx", answerHeight}};
  return s;
}

inline store::ExamCanvasConfig content(std::vector<store::ExamSection> sections,
                                       std::string language = "ar") {
  store::ExamCanvasConfig c;
  c.examId = "exam";
  c.paperSettings.language = std::move(language);
  c.sections = std::move(sections);
  return c;
}

} // namespace veskar::sheet::testing
