#pragma once

#include <nlohmann/json.hpp>
#include <vector>

namespace veskar::sheet {

// One row of teacher grade bubbles of an essay question.
struct EssayGradeRow {
  bool isFraction = false;
  double x = 0;     // left edge of the first bubble
  double y = 0;     // top of the row
  double width = 0; // n x 24 + (n - 1) x 6
  double bubbleSize = 0;
  std::vector<double> values; // value of each bubble from left to right

  nlohmann::ordered_json toJson() const;
  static EssayGradeRow fromJson(const nlohmann::ordered_json& json);
  bool operator==(const EssayGradeRow&) const = default;
};

} // namespace veskar::sheet
