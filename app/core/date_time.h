#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace veskar {

// A moment to the microsecond, shown either in local time or in UTC. Stored texts
// are ISO-8601: "YYYY-MM-DDTHH:MM:SS.mmm", three more digits only when the
// microseconds are not zero, and a trailing "Z" for UTC values.
struct DateTime {
  using Micros = std::chrono::sys_time<std::chrono::microseconds>;

  Micros instant{};
  bool isUtc = false;

  static DateTime now();
  static DateTime fromEpochMilliseconds(long long ms, bool utc = false);

  long long epochMilliseconds() const;
  DateTime toLocal() const { return {instant, false}; }
  DateTime toUtc() const { return {instant, true}; }

  std::string toIso8601() const;
  // For file names: no fraction, ":" replaced by "-" ("2024-05-01T10-20-30").
  std::string toFileNameStamp() const;

  // Accepts "T" or a space between date and time, an optional fraction of up to six
  // digits, and an optional "Z" or "+HH:MM"/"-HH:MM"/"+HHMM" zone. Without a zone the
  // text is local time. Out-of-range fields are rejected.
  static std::optional<DateTime> parse(std::string_view text);

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.instant <=> b.instant; }
};

} // namespace veskar
