#include "core/json_reader.h"

#include <string>

namespace veskar {

using Json = nlohmann::ordered_json;

Json readJson(std::string_view text) {
  // The parser itself keeps its own stack; the callback stops it before a container
  // deeper than the bound is built, so nothing deep ever exists.
  const auto bounded = [](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw JsonReadError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), bounded);
  } catch (const nlohmann::json::exception& e) {
    throw JsonReadError(e.what());
  }
}

} // namespace veskar
