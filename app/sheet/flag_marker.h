#pragma once

#include <nlohmann/json.hpp>

namespace veskar::sheet {

// One of the two flag bubbles of the sheet header (absent, cheater).
struct FlagMarker {
  double centerX = 0;
  double centerY = 0;
  double size = 0;

  nlohmann::ordered_json toJson() const;
  static FlagMarker fromJson(const nlohmann::ordered_json& json);
  bool operator==(const FlagMarker&) const = default;
};

} // namespace veskar::sheet
