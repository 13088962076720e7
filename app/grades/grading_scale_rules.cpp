#include "grades/grading_scale_rules.h"

#include "model/record_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace veskar::grades {

std::vector<ScaleRowText> defaultScaleRows() {
  return {{"ممتاز", "90"}, {"جيد جداً", "80"}, {"جيد", "70"}, {"مقبول", "50"}, {"راسب", "0"}};
}

ScaleEditorStart scaleEditorStart(const model::GradingScale& scale) {
  const auto* letter = scale.letter();
  if (letter == nullptr || letter->thresholds.empty()) return {false, defaultScaleRows()};
  ScaleEditorStart start{true, {}};
  for (const auto& threshold : letter->thresholds) {
    start.rows.push_back({threshold.grade, percentText(threshold.minPercentage)});
  }
  return start;
}

std::string percentText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<double> readPercentage(std::string_view typed) {
  const std::string kept = model::fields::trimmed(typed);
  std::string_view text = kept;
  // An explicit plus sign is read like none; from_chars takes only the minus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < 0 || value > 100) return std::nullopt;
  return value;
}

std::optional<model::LetterGradingScale> letterScaleFrom(const std::vector<ScaleRowText>& rows) {
  model::LetterGradingScale scale;
  for (const auto& row : rows) {
    const std::string name = model::fields::trimmed(row.name);
    const auto minimum = readPercentage(row.minimum);
    if (name.empty() || !minimum) return std::nullopt;
    scale.thresholds.push_back({name, *minimum});
  }
  std::stable_sort(scale.thresholds.begin(), scale.thresholds.end(),
                   [](const auto& a, const auto& b) { return a.minPercentage > b.minPercentage; });
  return scale;
}

} // namespace veskar::grades
