#include "model/content/stimulus_image.h"

#include "model/content/content_json.h"

namespace veskar::store {

using nlohmann::ordered_json;

ordered_json StimulusImage::toJson() const {
  ordered_json j = ordered_json::object();
  j["id"] = id;
  j["fromIndex"] = fromIndex;
  j["count"] = count;
  j["imageData"] = imageData;
  j["width"] = width;
  j["height"] = height;
  return j;
}

StimulusImage StimulusImage::fromJson(const ordered_json& j) {
  StimulusImage s;
  s.id = json::textForm(j, "id").value_or("");
  s.fromIndex = json::integer(j, "fromIndex").value_or(0);
  s.count = json::integer(j, "count").value_or(0);
  s.imageData = json::textForm(j, "imageData").value_or("");
  s.width = json::integer(j, "width").value_or(0);
  s.height = json::integer(j, "height").value_or(0);
  return s;
}

} // namespace veskar::store
