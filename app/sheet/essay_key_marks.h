#pragma once

#include "sheet/essay_grade_row.h"

#include <cstddef>
#include <optional>
#include <string>

namespace veskar::sheet {

// The bubble of a grade row that carries the key mark on the key sheet, or none.
// Integer row: the whole part of the key. Fraction row: the fraction of the key, and
// nothing when the key is whole or its whole part already reaches the maximum mark.
std::optional<std::size_t> keyBubbleIndex(const EssayGradeRow& row, double keyMark, double maxMark);

// The printed label of a grade bubble: the integer in Arabic-Indic digits, or the
// hundredths of a fraction ("٢٥", "٣٣", "٥٠", "٦٦", "٧٥").
std::string gradeBubbleLabel(const EssayGradeRow& row, double value);

} // namespace veskar::sheet
