#pragma once

#include "sheet/bubble_layout_result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The placement of sections on pages, from values already read out of the exam content.
// `BubbleLayout` reads the content into these plans; everything here is plain arithmetic.
namespace veskar::sheet::engine {

struct BubblePlan {
  std::string id;
  std::string typeName;
  std::string title;
  std::int64_t startNumber = 1;
  std::int64_t count = 0;            // above 0
  std::int64_t requestedColumns = 1; // at least 1
  int options = 1;                   // bubbles per row, at least 1
  std::vector<std::string> labels;
};

struct EssayQuestionPlan {
  double height = 0;                      // question block: answer area, grade bar, question text
  double stimulusHeight = 0;              // 0 when the question starts no stimulus
  std::optional<StimulusLayout> stimulus; // y is set on placement
  int integerCount = 0;                   // clamped grade cells
  int decimalCount = 0;
};

struct EssayPlan {
  std::string id;
  std::string title;
  std::int64_t startNumber = 1;
  std::vector<EssayQuestionPlan> questions; // one per question, at least one
};

// Places the bubble sections, then the essay sections, page by page.
BubbleLayoutResult placeSheet(bool rtl, const std::vector<BubblePlan>& bubbles,
                              const std::vector<EssayPlan>& essays);

// Grade rows of one essay question from its clamped integer (0..20) and fraction (0..5)
// cell counts, centred in the width from left x, at top y of the question block.
std::vector<EssayGradeRow> gradeRows(int integerCount, int decimalCount, double width, double left,
                                     double top);

// Height of the grade bar: 0, 42 (one row) or 76 (two rows).
double gradeBarHeight(int integerCount, int decimalCount);

} // namespace veskar::sheet::engine
