#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace veskar::sheet {

// One column of numbered bubble rows of a bubble section.
//
// Row r has its centre at y + (r + 0.5) x rowPitch. Option k sits in slot k on
// left-to-right sheets and in slot (options - 1 - k) on right-to-left sheets; slot s has
// its centre at bubblesX + (s + 0.5) x bubblePitch.
struct QuestionColumnLayout {
  std::string sectionId;
  int columnIndex = 0;                  // logical: 0 holds the first questions
  int visualIndex = 0;                  // counted from the left
  std::int64_t firstQuestionNumber = 0; // printed number of the first row
  std::int64_t firstQuestionIndex = 0;  // 0-based index in the section of the first row
  std::int64_t rows = 0;
  int options = 0;
  double bubblesX = 0;
  double y = 0;
  double bubblesWidth = 0;
  double height = 0;
  double numberX = 0;
  double numberWidth = 0;
  double rowPitch = 0;
  double bubblePitch = 0;
  double bubbleSize = 0;
  std::vector<std::string> labels;
  bool rtl = false;

  // Centre of row r and of option k's bubble in that row.
  double rowCenterY(std::int64_t row) const { return y + (static_cast<double>(row) + 0.5) * rowPitch; }
  double optionCenterX(int option) const {
    const int slot = rtl ? options - 1 - option : option;
    return bubblesX + (slot + 0.5) * bubblePitch;
  }

  nlohmann::ordered_json toJson() const;
  static QuestionColumnLayout fromJson(const nlohmann::ordered_json& json);
  bool operator==(const QuestionColumnLayout&) const = default;
};

} // namespace veskar::sheet
