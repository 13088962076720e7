#include "model/scoring/scoring_config.h"

#include "model/scoring/scoring_json.h"

namespace veskar::correction {

using nlohmann::ordered_json;

ordered_json ScoringConfig::toJson() const {
  ordered_json j = ordered_json::object();
  j["examId"] = examId;
  j["totalMarks"] = json::realValue(totalMarks);
  j["passingPercentage"] = json::realValue(passingPercentage);
  j["enableNegativeMarking"] = enableNegativeMarking;
  j["negativeMarkPerWrong"] = json::realValue(negativeMarkPerWrong);
  j["enablePartialCredit"] = enablePartialCredit;
  j["countBlankAsWrong"] = countBlankAsWrong;
  j["gradingScale"] = gradingScale.toJson();
  ordered_json rules = ordered_json::array();
  for (const SectionScoringRule& rule : sectionRules)
    rules.push_back(rule.toJson());
  j["sectionRules"] = std::move(rules);
  return j;
}

ScoringConfig ScoringConfig::fromJson(const ordered_json& j) {
  constexpr const char* r = "ScoringConfig";
  json::requireObject(j, r);
  ScoringConfig c;
  c.examId = json::text(j, r, "examId");
  c.totalMarks = json::real(j, r, "totalMarks");
  c.passingPercentage = json::realOr(j, r, "passingPercentage", 50.0);
  c.enableNegativeMarking = json::flagOr(j, r, "enableNegativeMarking", false);
  c.negativeMarkPerWrong = json::realOr(j, r, "negativeMarkPerWrong", -0.25);
  c.enablePartialCredit = json::flagOr(j, r, "enablePartialCredit", false);
  c.countBlankAsWrong = json::flagOr(j, r, "countBlankAsWrong", false);
  c.gradingScale = GradingScale::fromJson(json::find(j, "gradingScale") ? json::object(j, r, "gradingScale")
                                                                        : ordered_json::object());
  if (json::find(j, "sectionRules"))
    for (const ordered_json& rule : json::list(j, r, "sectionRules"))
      c.sectionRules.push_back(SectionScoringRule::fromJson(json::element(rule, r, "sectionRules")));
  return c;
}

} // namespace veskar::correction
