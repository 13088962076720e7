#pragma once

#include "core/app_logger.h"

#include <string>
#include <string_view>
#include <vector>

namespace veskar::testing {

// Captures logger lines for the lifetime of the object.
class LogCapture {
public:
  LogCapture() {
    AppLogger::setSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { AppLogger::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines;
};

} // namespace veskar::testing
