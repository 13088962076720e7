#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::store {

// The school's header data for documents and reports; texts are empty when
// unknown, the logo is the path of its image file.
class SchoolProfile {
public:
  std::string ministryNumber;
  std::string city;
  std::string address;
  std::string responsibleContact;
  std::optional<std::string> logoPath;

  // {"ministryNumber", "city", "address", "responsibleContact", "logoPath"} in this
  // order; "logoPath" is null without a logo.
  nlohmann::ordered_json toJson() const;
  static SchoolProfile fromJson(const nlohmann::ordered_json& json);

  friend bool operator==(const SchoolProfile&, const SchoolProfile&) = default;
};

} // namespace veskar::store
