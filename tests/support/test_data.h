#pragma once

#include "support/temp_folder.h"

#include <filesystem>
#include <string>

namespace veskar::testing {

// The bytes of a file in the test executable's own data folder.
inline std::string readTestData(const std::string& name) {
  return readText(std::filesystem::path(VESKAR_TEST_DATA) / name);
}

} // namespace veskar::testing
