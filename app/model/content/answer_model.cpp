#include "model/content/answer_model.h"

#include "model/content/content_json.h"

namespace veskar::store {

nlohmann::ordered_json AnswerModel::toJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["label"] = label;
  j["seed"] = seed;
  return j;
}

AnswerModel AnswerModel::fromJson(const nlohmann::ordered_json& j) {
  return {json::text(j, "label").value_or("أ"), json::integer(j, "seed").value_or(0)};
}

} // namespace veskar::store
