#pragma once

#include "core/date_time.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace veskar::store {

// A stored school entry that lacks an entry, has one of the wrong kind, or a
// creation time that is not ISO-8601.
class DatabaseModelFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One registered school: its id (UUID v4, lower case), its name (also the name of
// its folder), its colour as 32-bit ARGB and when it was registered.
class DatabaseModel {
public:
  std::string id;
  std::string name;
  std::int64_t colorValue = 0;
  DateTime createdAt;

  // {"id", "name", "colorValue", "createdAt"} in this order.
  nlohmann::ordered_json toJson() const;
  // Strict: all four entries with exactly these kinds (the colour an integer).
  static DatabaseModel fromJson(const nlohmann::ordered_json& json);

  // Keeps the colour and the creation time.
  DatabaseModel copyWith(std::optional<std::string> newId, std::optional<std::string> newName = {}) const;

  friend bool operator==(const DatabaseModel&, const DatabaseModel&) = default;
};

} // namespace veskar::store
