#pragma once

// The one reader of JSON text that comes from outside the program (files a teacher
// receives, preferences, side files, payloads). It bounds how deeply containers may
// nest, so that no value it gives can overflow the stack when it is copied.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

namespace veskar {

// The deepest nesting of arrays and objects a read accepts (the outermost counts as 1).
inline constexpr int kMaxJsonDepth = 256;

// Text that is not JSON, or JSON nested deeper than kMaxJsonDepth.
struct JsonReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct JsonReadOptions {
  // Refuse an object that names one key twice (the parser would keep the last).
  bool refuseDuplicateKeys = false;
};

// Parses `text`; throws JsonReadError.
nlohmann::ordered_json readJson(std::string_view text, JsonReadOptions options = {});

} // namespace veskar
