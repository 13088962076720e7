#pragma once

#include "store/app_directories.h"
#include "store/preferences_store.h"
#include "store/registry/school_profile.h"

namespace veskar::store {

// The school profile as the settings keep it: one JSON object under the preference
// "school_profile" with the texts "schoolName", "logoBase64", "ministryNumber",
// "city", "address" and "responsibleContact" (each optional).
class SchoolProfileService {
public:
  static constexpr const char* kProfileKey = "school_profile";
  static constexpr const char* kLogoFileName = "logo.png";

  // The stored profile with trimmed texts. A stored logo is written to "logo.png" in
  // the school's folder (replacing an older one) and its path given; with no school
  // name, a logo that is not base64 (after any data-URL prefix) or a failed write,
  // the profile has no logo.
  static SchoolProfile getProfile(const PreferencesStore& prefs, const AppDirectories& directories);
};

} // namespace veskar::store
