/*
 * Prefixes each message, splits it at line breaks and hands the lines to one shared sink, or to
 * standard error, under a single mutex.
 */
#include "core/app_logger.h"

#include <iostream>
#include <mutex>

namespace veskar {
namespace {

std::mutex& logMutex() {
  // Built on first use, so logging also works from another file's static initializer.
  static std::mutex m;
  return m;
}

AppLogger::Sink& currentSink() {
  static AppLogger::Sink sink;
  return sink;
}

} // namespace

void AppLogger::error(std::string_view message) {
  write("[error] ", message);
}

void AppLogger::warning(std::string_view message) {
  write("[warn] ", message);
}

void AppLogger::plain(std::string_view message) {
  write("", message);
}

void AppLogger::setSink(Sink sink) {
  std::lock_guard lock(logMutex());
  currentSink() = std::move(sink);
}

void AppLogger::write(std::string_view prefix, std::string_view message) {
  // Held while the sink runs, so a sink must not log or call setSink itself.
  std::lock_guard lock(logMutex());
  std::string text(prefix);
  text.append(message);
  std::string_view rest(text);
  while (true) {
    // "a\nb" gives "[warn] a", then "b"; an empty message still gives one line.
    const auto cut = rest.find('\n');
    const auto line = rest.substr(0, cut);
    if (currentSink())
      currentSink()(line);
    else
      std::cerr << line << '\n';
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  if (!currentSink()) std::cerr.flush();
}

} // namespace veskar
