#pragma once

#include "store/library/exam_rules.h"

namespace veskar::correction {

// The exam validator as the exam records ask for it: the messages of the critical
// issues of `validate`, in report order.
class CriticalMessagesValidator : public veskar::store::ExamContentValidator {
public:
  std::vector<std::string> criticalMessages(const veskar::store::ExamCanvasConfig& content) const override;
};

// Installs the correction subsystem's exam rules for the exam records (`Exam.warnings`).
// The application does this once as its library loads; tests call it themselves.
void installExamRules();

} // namespace veskar::correction
