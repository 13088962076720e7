#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace veskar::sheet {

// The stimulus picture block printed before a run of essay questions.
struct StimulusLayout {
  double y = 0;      // top of the block
  double height = 0; // picture, caption band and gap
  double imageWidth = 0;
  double imageHeight = 0;
  std::string caption;

  nlohmann::ordered_json toJson() const;
  static StimulusLayout fromJson(const nlohmann::ordered_json& json);
  bool operator==(const StimulusLayout&) const = default;
};

} // namespace veskar::sheet
