#include "core/json_reader.h"

#include <set>
#include <string>
#include <vector>

namespace veskar {

using Json = nlohmann::ordered_json;

Json readJson(std::string_view text, JsonReadOptions options) {
  // The parser itself keeps its own stack; the callback stops it before a container
  // deeper than the bound is built, so nothing deep ever exists.
  std::vector<std::set<std::string>> keysSeen; // one set per open object
  const auto bounded = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw JsonReadError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (!options.refuseDuplicateKeys) return true;
    if (event == Json::parse_event_t::object_start) {
      keysSeen.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      if (!keysSeen.empty()) keysSeen.pop_back();
    } else if (event == Json::parse_event_t::key) {
      if (!keysSeen.empty() && !keysSeen.back().insert(parsed.get<std::string>()).second)
        throw JsonReadError("JSON object names the key \"" + parsed.get<std::string>() + "\" twice");
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), bounded);
  } catch (const nlohmann::json::exception& e) {
    throw JsonReadError(e.what());
  }
}

} // namespace veskar
