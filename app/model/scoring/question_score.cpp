#include "model/scoring/question_score.h"

#include "model/scoring/scoring_json.h"

namespace veskar::correction {

using nlohmann::ordered_json;

ordered_json QuestionScore::toJson() const {
  ordered_json j = ordered_json::object();
  j["questionNumber"] = questionNumber;
  j["sectionId"] = sectionId;
  j["detectedAnswer"] = json::optionalTextValue(detectedAnswer);
  j["correctAnswers"] = correctAnswers;
  j["status"] = toString(status);
  j["scoreAwarded"] = json::realValue(scoreAwarded);
  j["maxScore"] = json::realValue(maxScore);
  j["confidence"] = json::realValue(confidence);
  j["needsReview"] = needsReview;
  j["manuallyOverridden"] = manuallyOverridden;
  j["overrideReason"] = json::optionalTextValue(overrideReason);
  j["overriddenBy"] = json::optionalTextValue(overriddenBy);
  return j;
}

QuestionScore QuestionScore::fromJson(const ordered_json& j) {
  constexpr const char* r = "QuestionScore";
  json::requireObject(j, r);
  QuestionScore q;
  q.questionNumber = json::integer(j, r, "questionNumber");
  q.sectionId = json::text(j, r, "sectionId");
  q.detectedAnswer = json::optionalText(j, r, "detectedAnswer");
  q.correctAnswers = json::textList(j, r, "correctAnswers");
  const std::optional<QuestionScoreStatus> status = questionScoreStatusFromString(json::text(j, r, "status"));
  if (!status) throw ScoringFormatError(r, "status", "is not a known status");
  q.status = *status;
  q.scoreAwarded = json::real(j, r, "scoreAwarded");
  q.maxScore = json::real(j, r, "maxScore");
  q.confidence = json::real(j, r, "confidence");
  q.needsReview = json::flagOr(j, r, "needsReview", false);
  q.manuallyOverridden = json::flagOr(j, r, "manuallyOverridden", false);
  q.overrideReason = json::optionalText(j, r, "overrideReason");
  q.overriddenBy = json::optionalText(j, r, "overriddenBy");
  return q;
}

} // namespace veskar::correction
