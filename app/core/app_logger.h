#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace veskar {

// Two-level logger for the debug console. Each call writes one line, or several
// when the message holds line breaks; the prefix stands on the first line only.
class AppLogger {
public:
  static void error(std::string_view message);
  static void warning(std::string_view message);
  // A line with no level prefix (plain diagnostic output).
  static void plain(std::string_view message);

  // Where whole lines go (default: standard error). Tests capture the output here;
  // an empty function restores the default.
  using Sink = std::function<void(std::string_view line)>;
  static void setSink(Sink sink);

private:
  static void write(std::string_view prefix, std::string_view message);
};

} // namespace veskar
