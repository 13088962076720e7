#include "students/school_data_file_service.h"

#include "core/gcc_string_warnings.h"
#include "core/json_reader.h"
#include "core/platform.h"
#include "model/school/org_structure.h"
#include "store/file_name_rules.h"
#include "store/registry/school_profile_service.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unordered_map>

namespace veskar::students {
namespace {

using Json = nlohmann::ordered_json;

const char* const kDamaged = "الملف تالف أو ليس ملف بيانات";
const char* const kNotOurs = "هذا الملف ليس ملف بيانات مدرسة من التطبيق";
const char* const kNewer = "أُنشئ هذا الملف بإصدار أحدث من التطبيق. حدّث التطبيق أولاً";
const char* const kNoSchoolId = "الملف لا يحمل معرّف المدرسة";
const char* const kOtherStructure =
    "هيكل المدرسة في الملف يختلف عن الهيكل الحالي. احذف الهيكل الحالي أولاً ثم أعد الاستيراد";

// The school's profile (its header data and logo) stays with the installation: the
// data file neither carries it nor overwrites it.
bool isSchoolProfileKey(const std::string& key) {
  return key.starts_with(store::SchoolProfileService::kKeyPrefix);
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
    out.append(text, at, found - at);
    out += to;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// Every text of `value`, member names too, with `from` replaced by `to`, in place: the
// school's id put where the file's stood. A member whose new name another member
// already has is one member, at the first one's place with the later one's value, as a
// reader of the replaced text would see it.
void replaceInTexts(Json& value, const std::string& from, const std::string& to) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    if (text.find(from) != std::string::npos) text = replaceAll(std::move(text), from, to);
  } else if (value.is_array()) {
    for (Json& item : value)
      replaceInTexts(item, from, to);
  } else if (value.is_object()) {
    using Members = Json::object_t::Container;
    auto& members = static_cast<Members&>(value.get_ref<Json::object_t&>());
    bool renamed = false;
    for (auto& [key, member] : members) {
      replaceInTexts(member, from, to);
      renamed = renamed || key.find(from) != std::string::npos;
    }
    if (!renamed) return;
    Members named;
    named.reserve(members.size());
    std::unordered_map<std::string, std::size_t> at;
    at.reserve(members.size());
    for (auto& [key, member] : members) {
      std::string name = key.find(from) != std::string::npos ? replaceAll(key, from, to) : key;
      const auto [found, added] = at.try_emplace(name, named.size());
      if (added)
        named.emplace_back(std::move(name), std::move(member));
      else
        named[found->second].second = std::move(member);
    }
    members.swap(named);
  }
}

// Writes `text` to a new file beside `target`, flushes it and renames it into place.
void writeReplacing(const std::filesystem::path& target, const std::string& text) {
  VESKAR_GCC12_STRING_COPY_BEGIN
  const std::filesystem::path temporary =
      store::temporaryBeside(target, "." + std::to_string(platform::processId()) + ".part");
  VESKAR_GCC12_STRING_COPY_END
  platform::replaceFileDurably(target, text, temporary);
}

} // namespace

bool SchoolDataFileService::isSchoolId(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::string SchoolDataFileService::fileNameFor(const std::string& schoolName, const DateTime& now) {
  std::string name = schoolName;
  for (char& c : name)
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  // A long school name is cut between two letters: the date and ".json" always stay.
  VESKAR_GCC12_STRING_COPY_BEGIN
  return store::fitFileName("بيانات " + name, " " + now.toLocal().toFileNameStamp() + ".json");
  VESKAR_GCC12_STRING_COPY_END
}

std::filesystem::path SchoolDataFileService::exportSchool(const std::string& schoolId,
                                                          const std::filesystem::path& folder,
                                                          const std::string& schoolName,
                                                          store::RecordStore& recordStore) {
  const std::string prefix = schoolId + "_";
  Json boxes = Json::object();
  for (const char* name : kRecordBoxes) {
    const auto box = recordStore.getBox(name);
    Json records = Json::object();
    for (const std::string& key : box->keysWithPrefix(prefix))
      if (const Json* value = box->find(key); value && !value->is_null()) records[key] = *value;
    boxes[name] = std::move(records);
  }
  Json settings = Json::object();
  const auto settingsBox = recordStore.getSettingsBox();
  for (const store::BoxKey& key : settingsBox->keys()) {
    const std::string text = key.toString();
    if (text.find(schoolId) != std::string::npos && !isSchoolProfileKey(text))
      settings[text] = *settingsBox->find(key);
  }
  boxes["settings"] = std::move(settings);

  const DateTime now = DateTime::now();
  Json file = Json::object();
  file["format"] = kFormat;
  file["version"] = kVersion;
  file["createdAt"] = now.toUtc().toIso8601();
  file["databaseId"] = schoolId;
  file["schoolName"] = schoolName;
  file["boxes"] = std::move(boxes);
  const auto path = folder / fileNameFor(schoolName, now);
  writeReplacing(path, file.dump());
  return path;
}

std::int64_t SchoolDataFileService::importSchool(const std::string& currentId,
                                                 const std::filesystem::path& path, bool hasNodes,
                                                 store::RecordStore& recordStore,
                                                 store::OrgStructureService& structures) {
  // 1. An object of JSON text.
  Json file;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SchoolDataFileException(kDamaged);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) throw SchoolDataFileException(kTooLarge);
    std::string text;
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    // Counted as read, too: a file that grew meanwhile is refused all the same.
    std::array<char, 64 * 1024> chunk{};
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
      text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
      if (text.size() > kMaxFileBytes) throw SchoolDataFileException(kTooLarge);
    }
    if (in.bad()) throw SchoolDataFileException(kDamaged);
    try {
      file = readJson(text);
    } catch (const JsonReadError&) {
      throw SchoolDataFileException(kDamaged);
    }
    if (!file.is_object()) throw SchoolDataFileException(kDamaged);
  }
  // 2-4. Ours, not newer, naming its school.
  const Json* format = file.contains("format") ? &file["format"] : nullptr;
  if (!format || !format->is_string() || format->get<std::string>() != kFormat || !file.contains("boxes") ||
      !file["boxes"].is_object())
    throw SchoolDataFileException(kNotOurs);
  std::int64_t version = 0;
  if (file.contains("version") && !file["version"].is_null()) {
    const Json& v = file["version"];
    if (!v.is_number_integer()) throw std::runtime_error("The data file's \"version\" is not a whole number");
    version = v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                  ? INT64_MAX
                  : v.get<std::int64_t>();
  }
  if (version > kVersion) throw SchoolDataFileException(kNewer);
  const Json* fileId = file.contains("databaseId") ? &file["databaseId"] : nullptr;
  if (!fileId || !fileId->is_string() || !isSchoolId(fileId->get<std::string>()))
    throw SchoolDataFileException(kNoSchoolId);

  // 5. The file's school becomes the current one, in keys and values alike.
  Json boxes = std::move(file["boxes"]);
  if (const std::string from = fileId->get<std::string>(); from != currentId)
    replaceInTexts(boxes, from, currentId);

  // 6-7. The settings, and a structure that must fit the school's tree.
  Json settings = Json::object();
  if (boxes.contains("settings") && !boxes["settings"].is_null()) {
    if (!boxes["settings"].is_object())
      throw std::runtime_error("The data file's \"settings\" is not an object");
    settings = boxes["settings"];
  }
  const std::string structureKey = store::OrgStructureService::keyOf(currentId);
  if (hasNodes && settings.contains(structureKey) && settings[structureKey].is_object()) {
    const model::OrgStructure incoming = model::OrgStructure::fromJson(settings[structureKey]);
    if (incoming.tiers.size() != structures.of(currentId).tiers.size())
      throw SchoolDataFileException(kOtherStructure);
  }

  const std::int64_t studentCount = boxes.contains("students") && boxes["students"].is_object()
                                        ? static_cast<std::int64_t>(boxes["students"].size())
                                        : 0;

  // 8-9. One write a box, then the settings; nothing is deleted.
  const std::string prefix = currentId + "_";
  std::vector<std::pair<std::shared_ptr<store::Box>, store::Box::Entries>> writes;
  for (const char* name : kRecordBoxes) {
    if (!boxes.contains(name) || !boxes[name].is_object() || boxes[name].empty()) continue;
    store::Box::Entries entries;
    for (auto& [key, value] : boxes[name].items())
      if (value.is_object() && key.starts_with(prefix)) entries.emplace_back(key, std::move(value));
    writes.emplace_back(recordStore.getBox(name), std::move(entries));
  }
  store::Box::Entries settingEntries;
  for (auto& [key, value] : settings.items())
    if (key.find(currentId) != std::string::npos && !isSchoolProfileKey(key))
      settingEntries.emplace_back(key, std::move(value));
  const auto settingsBox = recordStore.getSettingsBox();
  // Every record is checked before the first write, so a key or value the store cannot
  // take refuses the whole import instead of stopping it half done.
  for (const auto& [box, entries] : writes)
    for (const auto& [key, value] : entries)
      store::Box::checkStorable(key, value);
  for (const auto& [key, value] : settingEntries)
    store::Box::checkStorable(key, value);
  for (auto& [box, entries] : writes)
    if (!entries.empty()) box->putAll(std::move(entries));
  if (!settingEntries.empty()) settingsBox->putAll(std::move(settingEntries));

  // 10-11.
  structures.load(currentId);
  return studentCount;
}

} // namespace veskar::students
