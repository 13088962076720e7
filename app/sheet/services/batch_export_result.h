#pragma once

#include <string>
#include <vector>

namespace veskar::reports {

// What one print bundle left on disk.
struct BatchExportResult {
  std::string folder;
  std::vector<std::string> paths; // files written, in order
  int sheets = 0;                 // sheets written, the key sheet included
  int failures = 0;               // sheets that could not be made or written
  bool cancelled = false;         // the cancel test was true and fewer sheets than students were made

  bool operator==(const BatchExportResult&) const = default;
};

} // namespace veskar::reports
