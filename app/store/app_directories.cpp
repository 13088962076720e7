#include "store/app_directories.h"

#include "core/app_logger.h"
#include "core/date_time.h"
#include "model/record_fields.h"
#include "store/file_name_rules.h"
#include "store/folder_moves.h"
#include "store/folder_name_migration.h"
#include "store/folder_names.h"
#include "store/path_rules.h"

#include <cerrno>
#include <system_error>

namespace veskar::store {
namespace fs = std::filesystem;

namespace {

bool isBlank(std::string_view s) {
  return model::fields::trimmed(s).empty();
}

} // namespace

AppDirectories& AppDirectories::instance() {
  static AppDirectories directories;
  return directories;
}

void AppDirectories::initialize(const KnownFolderPaths& known, PreferencesStore& prefs) {
  prefs_ = &prefs;
  appData_ = known.applicationSupport / folder_names::kAppData;
  documentsFolder_ = known.documents;
  userData_ = customRoot().value_or(documentsFolder_) / folder_names::kUserData;
  migrateOldFolderNames();
  createBaseFolders();
}

std::optional<fs::path> AppDirectories::customRoot() const {
  const auto root = prefs_->getString(kUserDataRootKey);
  if (!root || isBlank(*root)) return std::nullopt;
  return fs::path(*root);
}

void AppDirectories::requireInitialized() const {
  if (!isInitialized()) throw DirectoryStateError(kNotInitialized);
}

void AppDirectories::createBaseFolders() const {
  for (const fs::path& folder :
       {schoolsPath(), templatesPath(), backupsPath(), tempPath(), recordStorePath(), cachePath()})
    fs::create_directories(folder);
}

void AppDirectories::migrateOldFolderNames() {
  try {
    if (prefs_->getBool(kMigratedKey).value_or(false)) return;
    std::error_code ec;
    const fs::path old = userData_.parent_path() / folder_names::kOldUserData;
    if (fs::is_directory(old, ec) && !samePath(old, userData_) && !fs::exists(userData_, ec))
      moveEntryNoReplace(old, userData_);
    if (fs::is_directory(userData_, ec)) renameKnownFolders(userData_);
    prefs_->setBool(kMigratedKey, true);
  } catch (const std::exception& e) {
    // Tried again at the next start.
    AppLogger::warning(std::string("Folder name migration failed: ") + e.what());
  }
}

fs::path AppDirectories::appDataPath() const {
  requireInitialized();
  return appData_;
}

fs::path AppDirectories::recordStorePath() const {
  return appDataPath() / folder_names::kRecordStore;
}

fs::path AppDirectories::cachePath() const {
  return appDataPath() / folder_names::kCache;
}

fs::path AppDirectories::documentsPath() const {
  requireInitialized();
  return userData_;
}

fs::path AppDirectories::userDataParent() const {
  return documentsPath().parent_path();
}

fs::path AppDirectories::defaultUserDataParent() const {
  requireInitialized();
  return documentsFolder_;
}

fs::path AppDirectories::schoolsPath() const {
  return documentsPath() / folder_names::kSchools;
}

fs::path AppDirectories::templatesPath() const {
  return documentsPath() / folder_names::kTemplates;
}

fs::path AppDirectories::backupsPath() const {
  return documentsPath() / folder_names::kBackups;
}

fs::path AppDirectories::tempPath() const {
  return documentsPath() / folder_names::kTemp;
}

fs::path AppDirectories::getSchoolPath(std::string_view schoolName) const {
  return schoolsPath() / fs::path(sanitizeFileName(schoolName));
}

fs::path AppDirectories::getStudentsPath(std::string_view schoolName) const {
  return getSchoolPath(schoolName) / folder_names::kStudents;
}

fs::path AppDirectories::getStudentListsPath(std::string_view schoolName) const {
  return getStudentsPath(schoolName) / folder_names::kLists;
}

fs::path AppDirectories::getStudentDataPath(std::string_view schoolName) const {
  return getStudentsPath(schoolName) / folder_names::kData;
}

fs::path AppDirectories::getExamsPath(std::string_view schoolName) const {
  return getSchoolPath(schoolName) / folder_names::kExams;
}

fs::path AppDirectories::getExamPapersPath(std::string_view schoolName) const {
  return getExamsPath(schoolName) / folder_names::kPapers;
}

fs::path AppDirectories::getExamResultsPath(std::string_view schoolName) const {
  return getExamsPath(schoolName) / folder_names::kResults;
}

fs::path AppDirectories::getExamScansPath(std::string_view schoolName) const {
  return getExamsPath(schoolName) / folder_names::kScans;
}

fs::path AppDirectories::getReportsPath(std::string_view schoolName) const {
  return getSchoolPath(schoolName) / folder_names::kReports;
}

fs::path AppDirectories::getExportsPath(std::string_view schoolName) const {
  return getSchoolPath(schoolName) / folder_names::kExports;
}

void AppDirectories::createSchoolDirectories(std::string_view schoolName) const {
  for (const fs::path& folder :
       {getStudentListsPath(schoolName), getStudentDataPath(schoolName), getExamPapersPath(schoolName),
        getExamResultsPath(schoolName), getExamScansPath(schoolName), getReportsPath(schoolName),
        getExportsPath(schoolName)})
    fs::create_directories(folder);
}

AppDirectories::SchoolFolderMove AppDirectories::renameSchoolDirectory(std::string_view oldName,
                                                                       std::string_view newName) const {
  if (oldName == newName) return SchoolFolderMove::nothingToMove;
  const fs::path from = getSchoolPath(oldName);
  const fs::path to = getSchoolPath(newName);
  if (from == to) return SchoolFolderMove::nothingToMove; // two names with the same safe folder name
  std::error_code ec;
  if (!fs::exists(from, ec)) return SchoolFolderMove::nothingToMove;
  if (fs::exists(fs::symlink_status(to, ec))) return SchoolFolderMove::targetExists;
  // Both folders share one parent, so a rename always can move it: a failed one is a
  // refusal (a copy and delete of a folder in use would leave half of it in each).
  const std::error_code error = renameFolder_(from, to);
  if (!error) return SchoolFolderMove::moved;
  if (error.value() == EEXIST || error.value() == ENOTEMPTY) return SchoolFolderMove::targetExists;
  throw fs::filesystem_error("cannot rename the school folder", from, to, error);
}

bool AppDirectories::hasCustomRoot() const {
  requireInitialized();
  return customRoot().has_value();
}

void AppDirectories::cleanTempDirectory() const {
  for (const auto& child : fs::directory_iterator(tempPath())) {
    std::error_code ec;
    fs::remove_all(child.path(), ec); // a child that cannot be deleted stays
  }
}

fs::path AppDirectories::changeUserDataLocation(const fs::path& newParent) {
  requireInitialized();
  const fs::path parent = normalisedAbsolute(newParent);
  const fs::path target = parent / folder_names::kUserData;
  if (samePath(target, userData_)) throw DirectoryStateError("same_location");
  if (isInsidePath(target, userData_)) throw DirectoryStateError("nested_location");
  std::error_code ec;
  if (fs::is_directory(target, ec) && !fs::is_empty(target))
    throw DirectoryStateError("destination_not_empty");

  fs::create_directories(target);
  if (fs::exists(userData_, ec)) {
    // A move that fails part-way puts what it moved back, so no file is lost and the
    // stored location still names where everything is.
    std::vector<std::pair<fs::path, fs::path>> moved;
    try {
      std::vector<fs::path> children;
      for (const auto& child : fs::directory_iterator(userData_))
        children.push_back(child.path());
      for (const auto& child : children) {
        const fs::path to = target / child.filename();
        if (!moveEntry_(child, to))
          throw fs::filesystem_error("cannot move", child, to, std::make_error_code(std::errc::file_exists));
        moved.emplace_back(child, to);
      }
    } catch (...) {
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        if (!moveEntryNoReplace(it->second, it->first))
          AppLogger::error("Could not move back " + it->second.string());
      fs::remove(target, ec); // only when empty
      throw;
    }
    fs::remove(userData_, ec); // only when empty; a failure is ignored
  }

  // The documents folder is the default: choosing it again forgets the custom root.
  if (samePath(parent, documentsFolder_))
    prefs_->remove(kUserDataRootKey);
  else
    prefs_->setString(kUserDataRootKey, parent.string());
  userData_ = target;
  createBaseFolders();
  return target;
}

fs::path AppDirectories::resetUserDataLocation() {
  requireInitialized();
  return changeUserDataLocation(documentsFolder_);
}

fs::path AppDirectories::ensureDirectory(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) fs::create_directories(path);
  return path;
}

fs::path AppDirectories::getTimestampedFilePath(const fs::path& dir) {
  return dir /
         std::filesystem::u8path("نسخة_احتياطية_" + DateTime::now().toLocal().toFileNameStamp() + ".vskrbak");
}

std::uintmax_t AppDirectories::getDirectorySize(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return 0;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    const auto size = entry.file_size(ec);
    if (!ec) total += size; // a length that cannot be read is left out
  }
  return total;
}

} // namespace veskar::store
