#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veskar::store {

// The live keys of one open record box, or none when the box is not open.
using BoxKeySource = std::function<std::optional<std::vector<std::string>>(const std::string& boxName)>;

// The live text keys of a box file, in the store's key order, read from the frame
// headers alone (keys are stored in the clear; values are not decrypted). Reading
// stops quietly at a cut-off or unreadable frame. Throws std::runtime_error when
// the file cannot be read.
std::vector<std::string> readBoxFileKeys(const std::filesystem::path& boxFile);

// A key source over the box files of `storeFolder`: a box counts as open when its
// file "<name>.hive" exists.
BoxKeySource boxFileKeySource(std::filesystem::path storeFolder);

} // namespace veskar::store
