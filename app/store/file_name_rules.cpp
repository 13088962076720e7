#include "store/file_name_rules.h"

#include "core/blanks.h"
#include "core/text.h"
#include "core/utf8.h"
#include "store/record/sha256.h"

#include <algorithm>
#include <array>

namespace veskar::store {
namespace {

constexpr std::size_t kMaxUtf16Units = 100;
constexpr std::size_t kMaxNameBytes = kFileNameMaxBytes;
// Hex digits of a cut name's mark: 48 bits, so that the pages of a whole school's scans
// never share one by chance.
constexpr std::size_t kDistinctMarkDigits = 12;

bool isReservedDeviceName(const std::u32string& upper) {
  static const std::array<std::u32string, 4> plain{U"CON", U"PRN", U"AUX", U"NUL"};
  for (const auto& n : plain)
    if (upper == n) return true;
  if (upper.size() == 4 && (upper.starts_with(U"COM") || upper.starts_with(U"LPT")))
    return upper[3] >= U'1' && upper[3] <= U'9';
  return false;
}

void trimTrailingDotsAndSpaces(std::u32string& s) {
  while (!s.empty() && (s.back() == U'.' || s.back() == U' '))
    s.pop_back();
}

} // namespace

std::string sanitizeFileName(std::string_view name) {
  std::u32string s = decodeUtf8(name);

  for (char32_t& c : s) {
    if (std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos) c = U'_';
    if (c <= 0x1F || c == 0x7F) c = U'_';
  }

  std::u32string collapsed;
  collapsed.reserve(s.size());
  for (const char32_t c : s) {
    if (isBlank(c)) {
      if (!collapsed.empty() && collapsed.back() != U' ') collapsed.push_back(U' ');
      // leading white space is dropped here; a trailing single space is trimmed below
    } else {
      collapsed.push_back(c);
    }
  }
  if (!collapsed.empty() && collapsed.back() == U' ') collapsed.pop_back();
  s = std::move(collapsed);

  const auto firstNonDot = s.find_first_not_of(U'.');
  s.erase(0, firstNonDot == std::u32string::npos ? s.size() : firstNonDot);
  if (s.empty()) return "untitled";

  std::u32string upper = s.substr(0, s.find(U'.'));
  for (char32_t& c : upper)
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  if (isReservedDeviceName(upper)) s.insert(s.begin(), U'_');

  trimTrailingDotsAndSpaces(s);
  if (s.empty()) return "untitled";

  // Cut at 100 UTF-16 units and at the file system's 255 bytes, between two letters; a
  // cut can expose a trailing space or dot, which Windows would drop from the name.
  std::size_t units = 0, keep = 0;
  for (; keep < s.size(); ++keep) {
    const std::size_t w = s[keep] >= 0x10000 ? 2 : 1;
    if (units + w > kMaxUtf16Units) break;
    units += w;
  }
  std::string out = encodeUtf8(s);
  const std::size_t limit =
      std::min(encodeUtf8(std::u32string_view(s).substr(0, keep)).size(), kMaxNameBytes);
  if (out.size() > limit) {
    out.resize(letterPrefixBytes(out, limit));
    s = decodeUtf8(out);
    trimTrailingDotsAndSpaces(s);
    if (s.empty()) return "untitled";
    out = encodeUtf8(s);
  }
  return out;
}

std::string fitFileName(std::string_view stem, std::string_view tail) {
  const std::size_t room = tail.size() >= kMaxNameBytes ? 0 : kMaxNameBytes - tail.size();
  if (stem.size() <= room) return std::string(stem) + std::string(tail);
  std::u32string kept = decodeUtf8(stem.substr(0, letterPrefixBytes(stem, room)));
  while (!kept.empty() && (kept.back() == U'.' || isBlank(kept.back())))
    kept.pop_back();
  return encodeUtf8(kept) + std::string(tail);
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target, std::string_view tail) {
  // Built by appending: GCC 12 at -O3 takes a literal plus a string for an overflowing copy.
  std::string hidden(1, '.');
  hidden += target.filename().string();
  return target.parent_path() / fitFileName(hidden, tail);
}

std::string distinctNameMark(std::string_view stem) {
  Sha256Stream digest;
  digest.add(reinterpret_cast<const std::uint8_t*>(stem.data()), stem.size());
  std::string mark(1, '~');
  mark += digest.hex().substr(0, kDistinctMarkDigits);
  return mark;
}

std::string_view distinctNameMarkOf(std::string_view stem) {
  constexpr std::size_t length = kDistinctMarkDigits + 1;
  if (stem.size() < length) return {};
  const std::string_view mark = stem.substr(stem.size() - length);
  if (mark.front() != '~') return {};
  const bool hex = std::all_of(mark.begin() + 1, mark.end(),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  return hex ? mark : std::string_view();
}

std::string fitDistinctFileName(std::string_view stem, std::string_view tail) {
  if (stem.size() + tail.size() <= kMaxNameBytes) return std::string(stem) + std::string(tail);
  std::string_view letters = stem;
  std::string mark(distinctNameMarkOf(stem));
  if (mark.empty()) {
    mark = distinctNameMark(stem);
  } else {
    letters.remove_suffix(mark.size());
  }
  return fitFileName(letters, mark + std::string(tail));
}

std::string formatBytes(std::int64_t bytes) {
  constexpr std::int64_t kKb = 1024, kMb = kKb * 1024, kGb = kMb * 1024;
  if (bytes < kKb) return ltrRun(std::to_string(bytes) + " B");
  const std::int64_t unit = bytes < kMb ? kKb : bytes >= kGb ? kGb : kMb;
  const char* suffix = unit == kKb ? " KB" : unit == kMb ? " MB" : " GB";
  // Tenths rounded half up on the exact quotient (1280 B is 1.25 KB and shows 1.3).
  const std::int64_t tenths = bytes / unit * 10 + (bytes % unit * 20 + unit) / (2 * unit);
  return ltrRun(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + suffix);
}

} // namespace veskar::store
