#pragma once

// Readers of stored record maps. A missing key and null are alike ("absent"); a
// present value of the wrong kind throws RecordFormatError naming the key.

#include "core/codec.h"
#include "core/date_time.h"

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::model {

// A stored record that cannot be read: a required key is missing or a present value
// has the wrong kind. The record store quarantines such records.
class RecordFormatError : public veskar::FormatError {
public:
  RecordFormatError(std::string key, const std::string& problem)
      : FormatError("\"" + key + "\" " + problem), key_(std::move(key)) {}

  const std::string& key() const { return key_; }

private:
  std::string key_;
};

namespace fields {

using Json = nlohmann::ordered_json;

// The value under `key`; nullptr when it is absent or null.
const Json* find(const Json& map, std::string_view key);
// The value of the first key whose value is neither absent nor null, with that key.
struct Present {
  const Json* value = nullptr;
  std::string_view key;
};
Present firstPresent(const Json& map, std::initializer_list<std::string_view> keys);

// Throws unless the map holds text under `key`.
std::string requiredText(const Json& map, std::string_view key);
std::optional<std::string> optionalText(const Json& map, std::string_view key);
// A whole number only: a real (even 1.0) is a reading error.
std::int64_t requiredInteger(const Json& map, std::string_view key);
std::optional<std::int64_t> optionalInteger(const Json& map, std::string_view key);
// Any number, truncated toward zero (saturating; NaN gives 0).
std::optional<std::int64_t> optionalTruncated(const Json& map, std::string_view key);
std::optional<double> optionalReal(const Json& map, std::string_view key);
std::optional<bool> optionalFlag(const Json& map, std::string_view key);
// Text parsed as ISO-8601; text that does not parse is a reading error.
DateTime requiredDateTime(const Json& map, std::string_view key);
// Absent gives `whenAbsent`; otherwise as requiredDateTime.
DateTime dateTimeOr(const Json& map, std::string_view key, const DateTime& whenAbsent);

// The program's one trim: removes blanks at both ends (ASCII white space, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF;
// the rule is core's isBlank, core/blanks.h).
std::string trimmed(std::string_view text);
// The length in UTF-16 code units (how texts are counted for their limits).
size_t utf16Length(std::string_view text);

Json optionalValue(const std::optional<std::string>& v);

} // namespace fields
} // namespace veskar::model
