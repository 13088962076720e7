#pragma once

#include "core/date_time.h"
#include "store/app_directories.h"
#include "store/registry/database_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::store {

// A school's name has at most this many characters (UTF-16 units, as its folder name).
inline constexpr std::size_t kSchoolNameMaxLength = 100;

// The name as it is kept: trimmed, every run of white space made one space.
std::string normalizedSchoolName(std::string_view typed);

// Why `name` (normalised) cannot name a school, as a message for the user, or none:
// empty, longer than kSchoolNameMaxLength, or already the name (or the folder) of another
// registered school than `exceptId`. A name the folder-name rules change is kept: only
// its folder takes the safe form.
std::optional<std::string> schoolNameProblem(std::string_view name, const std::vector<DatabaseModel>& schools,
                                             std::string_view exceptId = {});

// The outcome of registering or renaming a school: the school as registered, or why
// nothing was changed.
struct SchoolChange {
  std::optional<DatabaseModel> school;
  std::string error; // empty on success
  bool ok() const { return school.has_value(); }
};

// Registers a new school: checks the name, creates its folders, then adds it to the
// registry (the first school becomes the active one). When the folders cannot be
// created the registry is left as it was.
SchoolChange registerNewSchool(std::string_view typedName, std::int64_t colorValue,
                               const AppDirectories& dirs, const DateTime& now = DateTime::now());

// Renames a registered school and moves its folder. When the folder cannot be moved
// (it is in use, or a folder of the new name exists) the registry keeps the old name.
SchoolChange renameSchool(const std::string& id, std::string_view typedName, const AppDirectories& dirs);

} // namespace veskar::store
