#include "grades/essay_key_marks.h"

#include "core/text.h"

#include <algorithm>
#include <cmath>

namespace veskar::grades {
namespace {

constexpr double kFractions[] = {0.25, 0.33, 0.5, 0.66, 0.75};

} // namespace

std::vector<EssayKeyQuestion> essayKeyQuestions(const model::ExamSection& section) {
  std::vector<EssayKeyQuestion> questions;
  for (std::int64_t i = 0; i < section.count; ++i) {
    const double max = section.essayMaxGradeFor(i);
    if (max <= 0) continue;
    const std::string number = std::to_string(section.startNumber + i);
    EssayKeyQuestion q;
    q.index = i;
    q.label = section.title.empty() ? "مقالي " + number : section.title + " " + number;
    q.title = section.title;
    q.number = number;
    q.maxMark = max;
    q.decimals = static_cast<int>(std::clamp<std::int64_t>(section.essayDecimalCountFor(i), 0, 5));
    q.keyMark = std::clamp(section.essayKeyGradeFor(i), 0.0, max);
    questions.push_back(std::move(q));
  }
  return questions;
}

std::vector<double> offeredFractions(int decimals) {
  const int d = std::clamp(decimals, 0, 5);
  std::vector<double> values(kFractions, kFractions + d);
  std::reverse(values.begin(), values.end());
  return values;
}

std::string fractionLabel(double fraction) {
  return std::to_string(roundHalfAway(fraction * 100));
}

KeyMarkParts splitKeyMark(double keyMark, double maxMark) {
  KeyMarkParts parts;
  parts.whole = std::floor(keyMark);
  parts.fraction = keyMark - parts.whole;
  parts.fractionsEnabled = parts.whole < maxMark;
  return parts;
}

bool fractionSelected(double f, double keyMark, double maxMark) {
  const KeyMarkParts parts = splitKeyMark(keyMark, maxMark);
  return parts.fractionsEnabled && std::abs(parts.fraction - f) < 0.005;
}

double tapWholeMark(double v, double keyMark, double maxMark) {
  if (v >= maxMark) return maxMark;
  return v + splitKeyMark(keyMark, maxMark).fraction;
}

std::optional<double> tapFractionMark(double f, double keyMark, double maxMark) {
  const KeyMarkParts parts = splitKeyMark(keyMark, maxMark);
  if (!parts.fractionsEnabled) return std::nullopt;
  return fractionSelected(f, keyMark, maxMark) ? parts.whole : parts.whole + f;
}

model::ExamSection withEssayKeyGrade(const model::ExamSection& section, std::int64_t index, double mark) {
  nlohmann::ordered_json settings = section.essayConfig && section.essayConfig->is_object()
                                        ? *section.essayConfig
                                        : nlohmann::ordered_json::object();
  nlohmann::ordered_json questions = settings.contains("questions") && settings["questions"].is_object()
                                         ? settings["questions"]
                                         : nlohmann::ordered_json::object();
  const std::string name = std::to_string(index);
  nlohmann::ordered_json question = questions.contains(name) && questions[name].is_object()
                                        ? questions[name]
                                        : nlohmann::ordered_json::object();
  question["keyGrade"] = mark;
  questions[name] = std::move(question);
  settings["questions"] = std::move(questions);
  model::ExamSection copy = section;
  copy.essayConfig = std::move(settings);
  return copy;
}

} // namespace veskar::grades
