#include "model/scoring/section_score.h"

#include "model/scoring/scoring_json.h"

namespace veskar::correction {

using nlohmann::ordered_json;

ordered_json SectionScore::toJson() const {
  ordered_json j = ordered_json::object();
  j["sectionId"] = sectionId;
  j["sectionType"] = sectionType;
  j["score"] = json::realValue(score);
  j["maxScore"] = json::realValue(maxScore);
  j["correctCount"] = correctCount;
  j["wrongCount"] = wrongCount;
  j["blankCount"] = blankCount;
  j["totalQuestions"] = totalQuestions;
  return j;
}

SectionScore SectionScore::fromJson(const ordered_json& j) {
  constexpr const char* r = "SectionScore";
  json::requireObject(j, r);
  SectionScore s;
  s.sectionId = json::text(j, r, "sectionId");
  s.sectionType = json::text(j, r, "sectionType");
  s.score = json::real(j, r, "score");
  s.maxScore = json::real(j, r, "maxScore");
  s.correctCount = json::integer(j, r, "correctCount");
  s.wrongCount = json::integer(j, r, "wrongCount");
  s.blankCount = json::integer(j, r, "blankCount");
  s.totalQuestions = json::integer(j, r, "totalQuestions");
  return s;
}

} // namespace veskar::correction
