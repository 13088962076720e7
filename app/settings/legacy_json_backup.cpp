#include "settings/legacy_json_backup.h"

#include "core/app_logger.h"
#include "settings/backup_service.h"

#include <fstream>
#include <iterator>
#include <map>

namespace veskar::settings {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

Json LegacyJsonBackup::inspect(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) throw InvalidBackupException("ملف النسخة الاحتياطية غير موجود");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("could not read " + file.string());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error&) {
    throw InvalidBackupException("الملف تالف أو ليس نسخة احتياطية صالحة");
  }
  const auto version = root.is_object() ? root.find("formatVersion") : root.end();
  const auto boxes = root.is_object() ? root.find("boxes") : root.end();
  if (!root.is_object() || version == root.end() || !version->is_number_integer() || boxes == root.end() ||
      !boxes->is_object())
    throw InvalidBackupException("الملف ليس نسخة احتياطية صالحة لهذا التطبيق");
  if (version->is_number_unsigned() ? version->get<uint64_t>() > 1 : version->get<long long>() > 1)
    throw InvalidBackupException(
        "هذه النسخة الاحتياطية أُنشئت بإصدار أحدث من التطبيق. حدّث التطبيق أولاً ثم أعد المحاولة");
  return root;
}

void LegacyJsonBackup::restore(const fs::path& file, store::HiveService& hive, store::PreferencesStore& prefs,
                               const std::function<void(const std::string&)>& beforeWrite) {
  restoreInspected(inspect(file), hive, prefs, beforeWrite);
}

void LegacyJsonBackup::restoreInspected(const Json& document, store::HiveService& hive,
                                        store::PreferencesStore& prefs,
                                        const std::function<void(const std::string&)>& beforeWrite) {
  const Json& boxes = document.at("boxes");
  std::vector<std::string> names(kBoxes.begin(), kBoxes.end());
  names.push_back(store::HiveService::kSettingsBox);

  // Every box as it is now, so a failure part-way can put all of them back.
  std::map<std::string, store::Box::Entries> before;
  for (const auto& name : names) {
    const auto box =
        name == store::HiveService::kSettingsBox ? hive.getSettingsBox() : hive.ensureBoxOpen(name);
    store::Box::Entries entries;
    for (const auto& key : box->keys())
      entries.emplace_back(key, *box->find(key));
    before[name] = std::move(entries);
  }
  try {
    for (const auto& name : names) {
      const bool settings = name == store::HiveService::kSettingsBox;
      const auto box = settings ? hive.getSettingsBox() : hive.ensureBoxOpen(name);
      box->clear();
      if (beforeWrite) beforeWrite(name);
      const auto records = boxes.find(name);
      if (records == boxes.end() || !records->is_object()) continue;
      store::Box::Entries entries;
      for (const auto& [key, value] : records->items())
        if (settings || value.is_object()) entries.emplace_back(key, value);
      if (!entries.empty()) box->putAll(std::move(entries));
    }
  } catch (...) {
    for (auto& [name, entries] : before) {
      try {
        const auto box =
            name == store::HiveService::kSettingsBox ? hive.getSettingsBox() : hive.ensureBoxOpen(name);
        box->clear();
        if (!entries.empty()) box->putAll(std::move(entries));
      } catch (const std::exception& e) {
        AppLogger::error("Legacy import: could not put back " + name + ": " + e.what());
      }
    }
    throw;
  }
  BackupService::_markRestorePending(prefs);
}

} // namespace veskar::settings
