#include "core/date_time.h"

#include "core/platform.h"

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
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  tm.tm_isdst = -1;
  const std::time_t tt = mktime(&tm);
  return DateTime{Micros(seconds(tt)) + microseconds(micros), false};
}

} // namespace veskar
