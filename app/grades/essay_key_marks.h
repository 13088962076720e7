#pragma once

#include "model/content/exam_section.h"

#include <optional>
#include <string>
#include <vector>

namespace veskar::grades {

// One essay question as the essay key card lists it.
struct EssayKeyQuestion {
  std::int64_t index = 0; // 0-based within the section
  std::string label;      // "<title> <number>", or "مقالي <number>" for an untitled section
  std::string title;      // the section's title, empty for an untitled section
  std::string number;     // the question's number (ASCII digits)
  double maxMark = 0;     // M: whole-mark cells, 0..20
  int decimals = 0;       // D: fraction cells, 0..5
  double keyMark = 0;     // K: the stored key mark, else M, within 0..M
};

// The questions of an essay section whose maximum mark is above 0, in order.
std::vector<EssayKeyQuestion> essayKeyQuestions(const model::ExamSection& section);

// The fraction values offered for D fraction cells: the first D of 0.25, 0.33,
// 0.5, 0.66 and 0.75, largest first.
std::vector<double> offeredFractions(int decimals);
// The circle label of a fraction: its hundredths ("75", "33").
std::string fractionLabel(double fraction);

// The key mark split as the strips show it: W its whole part, F the rest; the
// fractions are offered only while W is below M.
struct KeyMarkParts {
  double whole = 0;
  double fraction = 0;
  bool fractionsEnabled = false;
};
KeyMarkParts splitKeyMark(double keyMark, double maxMark);

// Whether the fraction circle `f` is the selected one.
bool fractionSelected(double f, double keyMark, double maxMark);
// The key mark after tapping the whole value `v`: M from M up, else v plus the
// current fraction.
double tapWholeMark(double v, double keyMark, double maxMark);
// The key mark after tapping the fraction `f`: the whole part when `f` is the
// selected fraction, else the whole part plus `f`; none while fractions are off.
std::optional<double> tapFractionMark(double f, double keyMark, double maxMark);

// The section with question `index`'s "keyGrade" set to `mark` in its essay
// settings (maps that are missing or not maps are made anew).
model::ExamSection withEssayKeyGrade(const model::ExamSection& section, std::int64_t index, double mark);

} // namespace veskar::grades
