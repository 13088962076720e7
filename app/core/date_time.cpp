#include "core/date_time.h"

#include "core/platform.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace veskar {
namespace {

using namespace std::chrono;

struct Fields {
  int year, month, day, hour, minute, second;
  long micros;
};

Fields fieldsOf(const DateTime& t) {
  const auto secs = floor<seconds>(t.instant);
  long micros = static_cast<long>((t.instant - secs).count());
  const std::time_t tt = secs.time_since_epoch().count();
  const std::tm tm = t.isUtc ? platform::utcFields(tt) : platform::localFields(tt);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, micros};
}

// The seconds since the epoch of a local wall time. The C library reads the zone anew at
// every conversion (a look at the zone file each time), which a saved correction of
// hundreds of papers, each with its time stamps, pays thousands of times: the start of a
// minute is converted once per thread and the seconds added to it (a zone's offset changes
// only between two minutes).
std::time_t localSecondsOf(int year, int month, int day, int hour, int minute, int second) {
  struct Minute {
    int year = 0, month = 0, day = 0, hour = -1, minute = 0;
    std::time_t start = 0;
  };
  thread_local std::array<Minute, 8> known{};
  thread_local std::size_t next = 0;
  for (const Minute& m : known)
    if (m.hour == hour && m.minute == minute && m.day == day && m.month == month && m.year == year)
      return m.start + second;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  const std::time_t start = mktime(&tm);
  if (start == static_cast<std::time_t>(-1)) {
    // Not a time the library can place: converted whole, as it always was.
    tm = std::tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return mktime(&tm);
  }
  known[next] = {year, month, day, hour, minute, start};
  next = (next + 1) % known.size();
  return start + second;
}

bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

} // namespace

DateTime DateTime::now() {
  return {time_point_cast<microseconds>(system_clock::now()), false};
}

DateTime DateTime::fromEpochMilliseconds(long long ms, bool utc) {
  return {Micros(milliseconds(ms)), utc};
}

long long DateTime::epochMilliseconds() const {
  return floor<milliseconds>(instant).time_since_epoch().count();
}

std::string DateTime::toIso8601() const {
  const Fields f = fieldsOf(*this);
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ld", f.year, f.month, f.day,
                        f.hour, f.minute, f.second, f.micros / 1000);
  if (f.micros % 1000 != 0) n += std::snprintf(buf + n, sizeof buf - n, "%03ld", f.micros % 1000);
  std::string out(buf, n);
  if (isUtc) out += 'Z';
  return out;
}

std::string DateTime::toFileNameStamp() const {
  const Fields f = fieldsOf(*this);
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d-%02d-%02d", f.year, f.month, f.day,
                              f.hour, f.minute, f.second);
  return std::string(buf, n);
}

std::optional<DateTime> DateTime::parse(std::string_view s) {
  int y, mo, d, h = 0, mi = 0, se = 0;
  if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
      !digits(s, 8, 2, d))
    return std::nullopt;
  size_t pos = 10;
  long micros = 0;
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
    ++pos;
    if (!digits(s, pos, 2, h)) return std::nullopt;
    pos += 2;
    if (pos < s.size() && s[pos] == ':') {
      if (!digits(s, pos + 1, 2, mi)) return std::nullopt;
      pos += 3;
      if (pos < s.size() && s[pos] == ':') {
        if (!digits(s, pos + 1, 2, se)) return std::nullopt;
        pos += 3;
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
          ++pos;
          size_t n = 0;
          long scale = 100000;
          while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (n < 6) micros += (s[pos] - '0') * scale, scale /= 10;
            ++n, ++pos;
          }
          if (n == 0) return std::nullopt;
        }
      }
    }
  }
  std::optional<int> offsetMinutes;
  if (pos < s.size()) {
    if (s[pos] == 'Z' || s[pos] == 'z') {
      offsetMinutes = 0;
      ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
      const int sign = s[pos] == '-' ? -1 : 1;
      int oh, om = 0;
      if (!digits(s, pos + 1, 2, oh)) return std::nullopt;
      pos += 3;
      if (pos < s.size() && s[pos] == ':') ++pos;
      if (pos < s.size()) {
        if (!digits(s, pos, 2, om)) return std::nullopt;
        pos += 2;
      }
      if (oh > 23 || om > 59) return std::nullopt;
      offsetMinutes = sign * (oh * 60 + om);
    }
  }
  if (pos != s.size()) return std::nullopt;
  if (mo < 1 || mo > 12 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!ymd.ok()) return std::nullopt;

  const auto dayStart = sys_days(ymd);
  const auto wall = dayStart + hours(h) + minutes(mi) + seconds(se);
  if (offsetMinutes) {
    const auto utc = wall - minutes(*offsetMinutes);
    return DateTime{time_point_cast<microseconds>(utc) + microseconds(micros), true};
  }
  const std::time_t tt = localSecondsOf(y, mo, d, h, mi, se);
  return DateTime{Micros(seconds(tt)) + microseconds(micros), false};
}

} // namespace veskar
