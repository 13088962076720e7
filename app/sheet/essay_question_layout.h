#pragma once

#include "sheet/essay_grade_row.h"
#include "sheet/stimulus_layout.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace veskar::sheet {

// One essay question on the sheet: its block below its stimulus (when it starts one).
struct EssayQuestionLayout {
  std::int64_t number = 0; // printed number: section start number + index
  std::int64_t index = 0;  // 0-based within the section
  double y = 0;            // top of the question block, below its stimulus
  double height = 0;
  std::vector<EssayGradeRow> gradeRows;
  std::optional<StimulusLayout> stimulus;

  nlohmann::ordered_json toJson() const;
  static EssayQuestionLayout fromJson(const nlohmann::ordered_json& json);
  bool operator==(const EssayQuestionLayout&) const = default;
};

} // namespace veskar::sheet
