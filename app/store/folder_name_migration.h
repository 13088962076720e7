#pragma once

#include <filesystem>

namespace veskar::store {

// Renames the English folder names of older installations to the Arabic names,
// only where the tree has them: in the user-data folder (Schools, Templates,
// Backups, Temp), in each school folder (Students, Exams, Reports, Exports), in a
// school's students folder (Lists, Data) and exams folder (Papers, Results, Scans).
// A user's own folder elsewhere keeps its name. When the Arabic folder exists
// already, the old folder's children move into it, except those whose name is taken
// there: both are kept, with a warning, and the old folder stays. Names match
// exactly, letter case included. File-system failures throw.
void renameKnownFolders(const std::filesystem::path& userData);

} // namespace veskar::store
