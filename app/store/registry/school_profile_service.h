#pragma once

#include "store/app_directories.h"
#include "store/record/record_store.h"
#include "store/registry/school_profile.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::store {

// A school's header data as it is kept: the texts as typed (trimmed) and the logo as
// the base64 text of its image file.
struct StoredSchoolProfile {
  std::string schoolName;
  std::string logoBase64;
  std::string ministryNumber;
  std::string city;
  std::string address;
  std::string responsibleContact;

  // Nothing to print: no logo and no text besides the school's name.
  bool empty() const;
  // {"schoolName", "logoBase64", "ministryNumber", "city", "address",
  // "responsibleContact"} in this order.
  nlohmann::ordered_json toJson() const;
  // Missing entries and entries that are not texts read as empty texts.
  static StoredSchoolProfile fromJson(const nlohmann::ordered_json& json);

  friend bool operator==(const StoredSchoolProfile&, const StoredSchoolProfile&) = default;
};

// Each school keeps its profile in the record store's settings box under
// "school_profile_<school id>", beside its other settings: two schools have two
// profiles, and a backup carries them with the records of their schools.
class SchoolProfileService {
public:
  static constexpr const char* kKeyPrefix = "school_profile_";
  static constexpr const char* kLogoFileName = "logo.png";

  static std::string keyOf(const std::string& schoolId);

  // The stored profile of the school, or none.
  static std::optional<StoredSchoolProfile> read(const RecordStore& records, const std::string& schoolId);
  // Stores the profile of the school (replacing the older one; nothing is written when
  // it is stored as it is); an empty profile removes the record.
  static void save(RecordStore& records, const std::string& schoolId, const StoredSchoolProfile& profile);

  // The school's profile with trimmed texts. The school's name is its registered name
  // (the stored one for a school the registry does not list). A stored logo is written
  // to "logo.png" in the school's folder (replacing an older one) and its path given;
  // with no school name, a logo that is not base64 (after any data-URL prefix) or a
  // failed write, the profile has no logo.
  static SchoolProfile getProfile(const RecordStore& records, const std::string& schoolId,
                                  const AppDirectories& directories);
};

} // namespace veskar::store
