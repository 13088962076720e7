#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veskar {

// Appends uncaught errors to "crash.log" in the application support folder. Each
// entry: a line of 42 "─", "[<local time>] (<source>)", the error's text, and the
// stack when one is known. Nothing truncates the file; writing never fails outward.
class CrashLog {
public:
  static constexpr const char* kZoneTag = "ZoneGuarded";
  static constexpr const char* kPlatformTag = "PlatformError";
  static constexpr const char* kFrameworkTag = "FrameworkError";

  // Opens the log in `supportFolder` (created when missing). On failure the log
  // stays off and start-up goes on.
  static void init(const std::filesystem::path& supportFolder);
  static void record(std::string_view source, std::string_view error,
                     std::optional<std::string_view> stack = std::nullopt);
  // The log's path, or none when it is not open.
  static std::optional<std::filesystem::path> path();

  // Console line for an error that escaped: network errors (socket, time-out,
  // protocol) write none, every other error writes "[error] Uncaught error".
  enum class ErrorKind { network, other };
  static void logUncaught(ErrorKind kind);

  // For tests: forget the open log.
  static void resetForTesting();
};

} // namespace veskar
