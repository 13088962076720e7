#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace veskar::store {

// One paper version of an exam; its seed drives the option shuffle.
struct AnswerModel {
  std::string label;
  std::int64_t seed = 0;

  nlohmann::ordered_json toJson() const; // {"label", "seed"}

  friend bool operator==(const AnswerModel&, const AnswerModel&) = default;
};

} // namespace veskar::store
