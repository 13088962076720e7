#pragma once

#include "store/content/section_type.h"

#include <string>

namespace veskar::correction {

// The fixed settings of one question type.
struct QuestionTypeConfig {
  veskar::store::SectionType type;
  std::string arabicName;
  std::string englishName;
  std::int64_t defaultOptions;
  std::int64_t defaultColumns;
  std::int64_t minOptions;
  std::int64_t maxOptions;
  bool supportsQuickFill;
  std::int64_t maxCount;
  std::int64_t maxColumns;

  // The row of the type; every type has one.
  static const QuestionTypeConfig& forType(veskar::store::SectionType type);
};

} // namespace veskar::correction
