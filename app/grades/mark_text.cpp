#include "grades/mark_text.h"

#include "core/text.h"
#include "correction/grade_rules.h"
#include "model/record_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace veskar::grades {

std::optional<double> readMark(std::string_view typed) {
  const std::string kept = model::fields::trimmed(typed);
  const std::string_view text = kept;
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // U+066B ARABIC DECIMAL SEPARATOR is D9 AB in UTF-8.
    if (text[i] == ',') {
      normalised += '.';
    } else if (static_cast<unsigned char>(text[i]) == 0xD9 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xAB) {
      normalised += '.';
      ++i;
    } else {
      normalised += text[i];
    }
  }
  if (normalised.empty() || normalised == ".") return std::nullopt;
  if (std::count(normalised.begin(), normalised.end(), '.') > 1) return std::nullopt;
  if (normalised.find('/') != std::string::npos) return std::nullopt;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double value = correction::GradeRules::parseGrade(normalised, nan);
  if (std::isnan(value)) return std::nullopt;
  return value;
}

std::string twoDecimals(double mark) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", mark);
  std::string text = buffer;
  if (text == "-0.00") text = "0.00";
  return text;
}

std::string wholeNumber(double mark) {
  // Printed from the double itself: a mark past 64 bits keeps its own digits.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", wholeHalfAway(mark));
  std::string text = buffer;
  if (text == "-0") text = "0";
  return text;
}

std::string shortMark(double mark) {
  if (mark == std::floor(mark) && std::abs(mark) < 1e15) return std::to_string(static_cast<long long>(mark));
  return twoDecimals(mark);
}

bool usesArabicDigits(std::string_view language) {
  return language == "ar" || language == "math";
}

std::string panelDigits(std::string_view text, std::string_view language) {
  return usesArabicDigits(language) ? toArabicDigits(text) : std::string(text);
}

} // namespace veskar::grades
