#pragma once

// Readers of stored JSON maps shared by the record forms. A missing key and null are
// alike ("absent"); a present value of the wrong kind throws the caller's error type,
// built as Error(key, problem).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::json_map {

using Json = nlohmann::ordered_json;

// The value under `key`; nullptr when it is absent or null, or `map` is not a map.
const Json* find(const Json& map, std::string_view key);

// A number truncated toward zero (saturating at the integer limits; NaN gives 0).
std::int64_t truncated(const Json& number);

template <class Error>
std::optional<std::string> optionalText(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw Error(std::string(key), "is not text");
  return v->get<std::string>();
}

// Any number, truncated toward zero.
template <class Error>
std::optional<std::int64_t> optionalTruncated(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw Error(std::string(key), "is not a number");
  return truncated(*v);
}

// Any number, as a real.
template <class Error>
std::optional<double> optionalReal(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw Error(std::string(key), "is not a number");
  return v->get<double>();
}

// true/false only.
template <class Error>
std::optional<bool> optionalFlag(const Json& map, std::string_view key) {
  const Json* v = find(map, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) throw Error(std::string(key), "is not true or false");
  return v->get<bool>();
}

} // namespace veskar::json_map
