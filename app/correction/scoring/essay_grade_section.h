#pragma once

#include <string>
#include <vector>

namespace veskar::correction {

// One bubble row of an essay grade strip as scoring sees it.
struct EssayGradeSection {
  std::string sectionId;          // "<sectionId>::grade::<q>::<row>"
  std::int64_t startQuestion = 0; // number of the essay question the row belongs to
  std::vector<double> values;     // value of each bubble, left to right

  friend bool operator==(const EssayGradeSection&, const EssayGradeSection&) = default;
};

} // namespace veskar::correction
