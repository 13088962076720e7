#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::library {

// The elements of a JSON list text, each as the exact bytes it was stored with
// (surrounding white space left out); none when the text is not a JSON list. Lists
// kept in preferences hold entries this version may not read: they are written back
// byte for byte.
std::optional<std::vector<std::string>> splitJsonList(std::string_view text);

// A JSON list text of the given element texts, in order, without white space between.
std::string joinJsonList(const std::vector<std::string>& elements);

} // namespace veskar::library
