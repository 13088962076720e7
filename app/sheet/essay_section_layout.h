#pragma once

#include "sheet/essay_question_layout.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace veskar::sheet {

// The part of one essay section that stands on one page.
struct EssaySectionLayout {
  std::string sectionId;
  std::string title;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0; // from y to the bottom of its last question
  double titleX = 0;
  double titleY = 0;
  double titleHeight = 0;
  std::vector<EssayQuestionLayout> questions;
  int pageIndex = 0;

  nlohmann::ordered_json toJson() const;
  static EssaySectionLayout fromJson(const nlohmann::ordered_json& json);
  bool operator==(const EssaySectionLayout&) const = default;
};

} // namespace veskar::sheet
