#include "store/registry/school_profile_service.h"

#include "core/app_logger.h"
#include "core/codec.h"
#include "core/json_reader.h"
#include "core/platform.h"

#include <stdexcept>

namespace veskar::store {
namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

// Writes `bytes` to a temporary file beside `file`, flushes it and renames it over `file`.
void writeFileReplacing(const std::filesystem::path& file, const Bytes& bytes) {
  const auto temporary = std::filesystem::path(file).concat(".tmp");
  try {
    platform::replaceFileDurably(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), temporary, 0644);
  } catch (const std::filesystem::filesystem_error&) {
    throw std::runtime_error("cannot write " + temporary.string());
  }
}

} // namespace

SchoolProfile SchoolProfileService::getProfile(const PreferencesStore& prefs,
                                               const AppDirectories& directories) {
  SchoolProfile profile;
  const auto stored = prefs.getString(kProfileKey);
  if (!stored) return profile;
  nlohmann::ordered_json json;
  try {
    json = readJson(*stored);
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("School profile cannot be read: ") + e.what());
    return profile;
  }
  if (!json.is_object()) return profile;
  auto text = [&](const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? trimmed(it->get<std::string>()) : std::string();
  };
  profile.ministryNumber = text("ministryNumber");
  profile.city = text("city");
  profile.address = text("address");
  profile.responsibleContact = text("responsibleContact");

  const std::string logo = text("logoBase64");
  const std::string schoolName = text("schoolName");
  if (logo.empty() || schoolName.empty()) return profile;
  try {
    const auto comma = logo.rfind(',');
    const Bytes bytes = base64Decode(comma == std::string::npos ? logo : logo.substr(comma + 1));
    const auto folder = AppDirectories::ensureDirectory(directories.getSchoolPath(schoolName));
    const auto file = folder / kLogoFileName;
    writeFileReplacing(file, bytes);
    profile.logoPath = file.string();
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("School logo not written: ") + e.what());
  }
  return profile;
}

} // namespace veskar::store
