#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veskar::sheet {

// Option labels of one bubble row by section type name ("mcq", "trueFalse", "matching",
// "essay"), the section's options value and the sheet language.
std::vector<std::string> optionLabels(std::string_view typeName, long long options,
                                      std::string_view language);

} // namespace veskar::sheet
