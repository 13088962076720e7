#pragma once

#include <string>

namespace veskar::correction {

// The bubble that the teacher tapped in edit mode.
struct TappedBubble {
  std::string sectionId;
  int questionNumber = 0;  // -1 and -2 are the absent and cheater flag boxes
  int optionIndex = 0;     // the tapped column of the template grid, 0 at the grid's left
  std::string optionLabel; // that column's label, empty when it has none

  friend bool operator==(const TappedBubble&, const TappedBubble&) = default;
};

} // namespace veskar::correction
