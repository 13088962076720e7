#pragma once

#include "model/content/content_format_error.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::store {

// A learning objective covering a range of question numbers.
struct ExamObjective {
  std::string id;
  std::string name;
  std::int64_t startQuestion = 1;
  std::int64_t endQuestion = 1;
  std::optional<std::string> description;

  // Larger bound - smaller bound + 1 (the bounds may be stored in either order).
  std::int64_t questionCount() const;
  std::size_t hash() const;

  // "id", "name", "startQuestion", "endQuestion", then "description" when present.
  nlohmann::ordered_json toJson() const;
  static ExamObjective fromJson(const nlohmann::ordered_json& json);

  friend bool operator==(const ExamObjective&, const ExamObjective&) = default;
};

} // namespace veskar::store

template <>
struct std::hash<veskar::store::ExamObjective> {
  std::size_t operator()(const veskar::store::ExamObjective& o) const { return o.hash(); }
};
