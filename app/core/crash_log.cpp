#include "core/crash_log.h"

#include "core/app_logger.h"
#include "core/date_time.h"
#include "core/gcc_string_warnings.h"
#include "core/platform.h"

#include <iostream>
#include <mutex>

namespace veskar {
namespace {

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> path;
};

State& state() {
  static State s;
  return s;
}

std::string rule() {
  std::string line;
  for (int i = 0; i < 42; ++i)
    line += "\u2500";
  return line;
}

} // namespace

void CrashLog::init(const std::filesystem::path& supportFolder) {
  try {
    std::filesystem::create_directories(supportFolder);
    const auto file = supportFolder / "crash.log";
    platform::OutputFile(file, platform::OutputFile::Mode::append).close();
    std::lock_guard lock(state().mutex);
    state().path = file;
    std::cerr << "📄 Crash log: " << file.string() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "CrashLog init failed (non-fatal): " << e.what() << std::endl;
  }
}

void CrashLog::record(std::string_view source, std::string_view error,
                      std::optional<std::string_view> stack) {
  std::lock_guard lock(state().mutex);
  std::cerr << "💥 [" << source << "] " << error << std::endl;
  if (stack) std::cerr << *stack << std::endl;
  if (!state().path) return;

  std::string entry = rule() + "\n";
  VESKAR_GCC12_STRING_COPY_BEGIN
  entry += "[" + DateTime::now().toIso8601() + "] (" + std::string(source) + ")\n";
  VESKAR_GCC12_STRING_COPY_END
  entry += std::string(error) + "\n";
  if (stack) entry += std::string(*stack) + "\n";
  // One append, flushed; any failure is swallowed.
  try {
    platform::OutputFile out(*state().path, platform::OutputFile::Mode::append);
    out.write(entry);
    out.sync();
  } catch (const std::exception&) {
  }
}

std::optional<std::filesystem::path> CrashLog::path() {
  std::lock_guard lock(state().mutex);
  return state().path;
}

void CrashLog::logUncaught(ErrorKind kind) {
  if (kind == ErrorKind::other) AppLogger::error("Uncaught error");
}

void CrashLog::resetForTesting() {
  std::lock_guard lock(state().mutex);
  state().path.reset();
}

} // namespace veskar
