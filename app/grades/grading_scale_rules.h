#pragma once

#include "model/scoring/grading_scale.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::grades {

// One custom row of the grading scale editor, as typed.
struct ScaleRowText {
  std::string name;
  std::string minimum;
  friend bool operator==(const ScaleRowText&, const ScaleRowText&) = default;
};

inline constexpr std::string_view kScaleRowError = "يرجى إدخال اسم تقدير ونسبة صحيحة (0-100) لكل نطاق.";
inline constexpr int kMaxScaleRows = 10;

// The five rows of the default Arabic scale: ممتاز 90 ... راسب 0.
std::vector<ScaleRowText> defaultScaleRows();

// How the editor opens on a scale: custom with the scale's rows for a letter scale
// with thresholds, else default mode over the default rows.
struct ScaleEditorStart {
  bool custom = false;
  std::vector<ScaleRowText> rows;
};
ScaleEditorStart scaleEditorStart(const model::GradingScale& scale);

// A minimum percentage as its field shows it: whole without a fraction (90), else
// the shortest decimal (87.5).
std::string percentText(double value);

// A typed minimum: the trimmed text as one decimal number of ASCII digits (an optional
// sign, decimal point and exponent), from 0 to 100 inclusive; "nan", "inf",
// hexadecimal and anything else give none.
std::optional<double> readPercentage(std::string_view text);

// The letter scale of the rows, ordered from the highest minimum down (equal
// minimums keep their order); none when a name is blank or a minimum is not read.
std::optional<model::LetterGradingScale> letterScaleFrom(const std::vector<ScaleRowText>& rows);

} // namespace veskar::grades
