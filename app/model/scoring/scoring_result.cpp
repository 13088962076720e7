#include "model/scoring/scoring_result.h"

#include "model/scoring/scoring_json.h"

namespace veskar::correction {

using nlohmann::ordered_json;

ordered_json ScoringResult::toJson() const {
  ordered_json j = ordered_json::object();
  j["studentId"] = studentId;
  j["sessionId"] = sessionId;
  j["paperId"] = paperId;
  ordered_json questions = ordered_json::array();
  for (const QuestionScore& q : questionScores)
    questions.push_back(q.toJson());
  j["questionScores"] = std::move(questions);
  ordered_json sections = ordered_json::object();
  for (const auto& [id, s] : sectionScores)
    sections[id] = s.toJson();
  j["sectionScores"] = std::move(sections);
  j["totalScore"] = json::realValue(totalScore);
  j["maxPossibleScore"] = json::realValue(maxPossibleScore);
  j["percentage"] = json::realValue(percentage);
  j["passed"] = passed;
  j["grade"] = grade;
  j["correctCount"] = correctCount;
  j["wrongCount"] = wrongCount;
  j["blankCount"] = blankCount;
  j["duplicateCount"] = duplicateCount;
  j["invalidCount"] = invalidCount;
  j["flaggedQuestions"] = flaggedQuestions;
  j["scoredAt"] = scoredAt.toLocal().toIso8601();
  j["answerKeyVersion"] = answerKeyVersion;
  return j;
}

ScoringResult ScoringResult::fromJson(const ordered_json& j) {
  constexpr const char* r = "ScoringResult";
  json::requireObject(j, r);
  ScoringResult s;
  s.studentId = json::text(j, r, "studentId");
  s.sessionId = json::text(j, r, "sessionId");
  s.paperId = json::text(j, r, "paperId");
  for (const ordered_json& q : json::list(j, r, "questionScores"))
    s.questionScores.push_back(QuestionScore::fromJson(json::element(q, r, "questionScores")));
  for (const auto& [id, section] : json::object(j, r, "sectionScores").items())
    s.sectionScores.emplace(id, SectionScore::fromJson(json::element(section, r, "sectionScores")));
  s.totalScore = json::real(j, r, "totalScore");
  s.maxPossibleScore = json::real(j, r, "maxPossibleScore");
  s.percentage = json::real(j, r, "percentage");
  s.passed = json::flag(j, r, "passed");
  s.grade = json::text(j, r, "grade");
  s.correctCount = json::integer(j, r, "correctCount");
  s.wrongCount = json::integer(j, r, "wrongCount");
  s.blankCount = json::integer(j, r, "blankCount");
  s.duplicateCount = json::integer(j, r, "duplicateCount");
  s.invalidCount = json::integer(j, r, "invalidCount");
  for (const ordered_json& n : json::list(j, r, "flaggedQuestions"))
    s.flaggedQuestions.push_back(json::integerValue(n, r, "flaggedQuestions"));
  const std::optional<veskar::DateTime> scored = veskar::DateTime::parse(json::text(j, r, "scoredAt"));
  if (!scored) throw ScoringFormatError(r, "scoredAt", "is not a time");
  s.scoredAt = scored->toLocal();
  s.answerKeyVersion = json::integer(j, r, "answerKeyVersion");
  return s;
}

} // namespace veskar::correction
