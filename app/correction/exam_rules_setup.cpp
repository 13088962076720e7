#include "correction/exam_rules_setup.h"

#include "correction/exam_validator.h"

#include <memory>

namespace veskar::correction {

std::vector<std::string>
CriticalMessagesValidator::criticalMessages(const veskar::store::ExamCanvasConfig& content) const {
  std::vector<std::string> messages;
  for (const ValidationIssue& issue : ExamValidator::validate(content).critical())
    messages.push_back(issue.message);
  return messages;
}

void installExamRules() {
  veskar::store::ExamRules::installValidator(std::make_shared<const CriticalMessagesValidator>());
}

namespace {

// The application links this library whole, so the rules are in place before any
// exam record is read.
[[maybe_unused]] const bool kInstalledAtLoad = (installExamRules(), true);

} // namespace

} // namespace veskar::correction
