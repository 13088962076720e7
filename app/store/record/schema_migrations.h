#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace veskar::store {

// The per-box version steps of the stored record maps. A step turns a map of version v
// into a map of version v + 1. Every box is at version 1 and no step is registered yet.
class SchemaMigrations {
public:
  using Json = nlohmann::ordered_json;
  using Step = std::function<Json(Json)>;
  static constexpr int kCurrentVersion = 1;

  // The steps the program ships with.
  static const SchemaMigrations& standard();

  void addStep(std::string box, int64_t fromVersion, Step step);
  // Applies the steps for the versions from `fromVersion` up to the current one minus 1,
  // in ascending order; a version without a step is skipped. A failing step throws.
  Json migrate(std::string_view box, Json map, int64_t fromVersion) const;

private:
  std::map<std::string, std::map<int64_t, Step>, std::less<>> steps_;
};

} // namespace veskar::store
