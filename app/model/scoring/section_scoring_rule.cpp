#include "model/scoring/section_scoring_rule.h"

#include "model/scoring/scoring_json.h"

namespace veskar::correction {

using nlohmann::ordered_json;

ordered_json SectionScoringRule::toJson() const {
  ordered_json j = ordered_json::object();
  j["sectionId"] = sectionId;
  j["sectionType"] = sectionType;
  j["markPerCorrect"] = json::realValue(markPerCorrect);
  j["markPerWrong"] = json::realValue(markPerWrong);
  j["markPerBlank"] = json::realValue(markPerBlank);
  j["sectionWeight"] = json::optionalRealValue(sectionWeight);
  j["allowMultipleCorrect"] = allowMultipleCorrect;
  j["partialCreditForMultiple"] = partialCreditForMultiple;
  return j;
}

SectionScoringRule SectionScoringRule::fromJson(const ordered_json& j) {
  constexpr const char* r = "SectionScoringRule";
  json::requireObject(j, r);
  SectionScoringRule rule;
  rule.sectionId = json::text(j, r, "sectionId");
  rule.sectionType = json::text(j, r, "sectionType");
  rule.markPerCorrect = json::real(j, r, "markPerCorrect");
  rule.markPerWrong = json::realOr(j, r, "markPerWrong", 0.0);
  rule.markPerBlank = json::realOr(j, r, "markPerBlank", 0.0);
  rule.sectionWeight = json::optionalReal(j, r, "sectionWeight");
  rule.allowMultipleCorrect = json::flagOr(j, r, "allowMultipleCorrect", false);
  rule.partialCreditForMultiple = json::flagOr(j, r, "partialCreditForMultiple", false);
  return rule;
}

} // namespace veskar::correction
