#include "correction/exam_rules_installer.h"

#include "correction/exam_config_converter.h"
#include "store/library/exam_rules.h"

namespace veskar::correction {
namespace {

class LegacyConverter final : public store::LegacyExamConverter {
public:
  std::optional<store::ExamCanvasConfig>
  migrateLegacyFlat(const nlohmann::ordered_json& examMap) const override {
    return ExamConfigConverter::migrateLegacyFlat(examMap);
  }
};

} // namespace

void installExamRules() {
  store::ExamRules::installLegacyConverter(std::make_shared<LegacyConverter>());
}

} // namespace veskar::correction
