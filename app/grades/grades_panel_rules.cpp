#include "grades/grades_panel_rules.h"

#include "core/text.h"
#include "grades/mark_text.h"

#include <cmath>

namespace veskar::grades {

std::vector<model::ExamSection> bubbleSections(const model::ExamCanvasConfig& config) {
  std::vector<model::ExamSection> sections;
  for (const auto& section : config.sections) {
    if (section.type != model::SectionType::essay && section.count >= 1) sections.push_back(section);
  }
  return sections;
}

std::vector<model::ExamSection> essaySections(const model::ExamCanvasConfig& config) {
  std::vector<model::ExamSection> sections;
  for (const auto& section : config.sections) {
    if (section.type == model::SectionType::essay && section.count >= 1) sections.push_back(section);
  }
  return sections;
}

void loadGrades(const model::ExamCanvasConfig& config, GradesState& state) {
  state.sectionGrades.clear();
  state.questionGrades.clear();
  for (const auto& section : bubbleSections(config)) {
    const auto mark = config.sectionGrades.find(section.id);
    state.sectionGrades[section.id] = mark == config.sectionGrades.end() ? 0.0 : mark->second;
    const auto stored = config.questionGrades.find(section.id);
    auto& questions = state.questionGrades[section.id];
    for (std::int64_t i = 0; i < section.count; ++i) {
      double value = 0.0;
      if (stored != config.questionGrades.end()) {
        if (const auto found = stored->second.find(i); found != stored->second.end()) value = found->second;
      }
      questions[i] = value;
    }
  }
  state.examTotal = wholeHalfAway(config.totalGrade);
  state.totalController()->setText(wholeNumber(state.examTotal));
}

model::ExamCanvasConfig mergeGradesOnto(const model::ExamCanvasConfig& config, const GradesState& state) {
  const auto sectionOf = [&config](const std::string& id) -> const model::ExamSection* {
    for (const auto& section : config.sections) {
      if (section.id == id) return &section;
    }
    return nullptr;
  };
  model::SectionGrades sectionGrades = config.sectionGrades;
  for (const auto& [id, mark] : state.sectionGrades) {
    if (sectionOf(id) != nullptr) sectionGrades[id] = mark;
  }
  model::QuestionGrades questionGrades = config.questionGrades;
  for (const auto& [id, marks] : state.questionGrades) {
    const model::ExamSection* section = sectionOf(id);
    if (section == nullptr) continue;
    auto& inner = questionGrades[id];
    for (const auto& [index, mark] : marks) {
      if (index < section->count) inner[index] = mark;
    }
  }
  model::ExamCanvasConfig::Changes changes;
  changes.sectionGrades = std::move(sectionGrades);
  changes.questionGrades = std::move(questionGrades);
  changes.totalGrade = state.examTotal;
  return config.copyWith(changes);
}

std::optional<std::string> totalWarning(const model::ExamCanvasConfig& config, const GradesState& state) {
  const double sum = state.totalGrade() + model::ExamCanvasConfig::essayReservedFor(config.sections);
  const double total = state.examTotal;
  const double difference = sum - total;
  if (std::abs(difference) < 0.01) return std::nullopt;
  return "مجموع درجات الأقسام (" + twoDecimals(sum) + ") " + (difference > 0 ? "أكبر من" : "أقل من") +
         " الدرجة الكلية للاختبار (" + twoDecimals(total) + ").";
}

bool topologyChanged(const model::ExamCanvasConfig& before, const model::ExamCanvasConfig& after) {
  if (before.sections.size() != after.sections.size()) return true;
  for (size_t i = 0; i < before.sections.size(); ++i) {
    if (before.sections[i].id != after.sections[i].id ||
        before.sections[i].count != after.sections[i].count) {
      return true;
    }
  }
  return false;
}

} // namespace veskar::grades
