#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::committees {

// The kinds of committee document, in the order the choice dialog lists them.
enum class CommitteeDocType { stickers, sign, roster, signatures, receipt };
inline constexpr CommitteeDocType kCommitteeDocTypes[] = {
    CommitteeDocType::stickers, CommitteeDocType::sign, CommitteeDocType::roster,
    CommitteeDocType::signatures, CommitteeDocType::receipt};
// The value's name (part of the file name) and the kind's Arabic title.
std::string toString(CommitteeDocType type);
std::optional<CommitteeDocType> docTypeFromString(std::string_view name);
std::string docTitle(CommitteeDocType type);
// The Arabic start of the kind's file and folder names, words joined by "_":
// "ملصقات_اللجان", "لافتات_اللجان", "كشوف_أسماء_اللجان", ...
std::string docFileStem(CommitteeDocType type);
// Stickers and door signs are offered as PNG as well as PDF.
bool offersPng(CommitteeDocType type);

// The output format chosen for a document.
enum class CommitteeExportFormat { pdf, png };
std::string toString(CommitteeExportFormat format);
std::optional<CommitteeExportFormat> exportFormatFromString(std::string_view name);

// Desk stickers per page: standard 3 x 8, large 2 x 6.
enum class StickerSize { standard, large };
std::string toString(StickerSize size);
std::optional<StickerSize> stickerSizeFromString(std::string_view name);
struct StickerSizeX {
  static int columns(StickerSize size) { return size == StickerSize::standard ? 3 : 2; }
  static int rows(StickerSize size) { return size == StickerSize::standard ? 8 : 6; }
};

// The header data of one export; a field of none prints as a rule to fill in by hand.
struct CommitteeDocHeader {
  std::string schoolName{};
  std::optional<std::string> subject{};
  std::optional<std::string> date{};
  std::optional<std::string> day{};
  std::optional<std::string> time{};
  std::optional<std::string> period{};
  std::optional<std::string> principalName{};
  std::optional<std::string> deputyName{};
  std::optional<std::string> logoBytes{}; // an encoded PNG or JPEG

  // The logo replaced when one is given, kept otherwise.
  CommitteeDocHeader copyWith(std::optional<std::string> newLogoBytes) const;
  friend bool operator==(const CommitteeDocHeader&, const CommitteeDocHeader&) = default;
};

// A half-open range of a committee's rows on one page.
struct RowRange {
  int start = 0;
  int end = 0;
  friend bool operator==(const RowRange&, const RowRange&) = default;
};

// The pages of a committee's list: full pages of `perPage` rows, then the rest shared
// almost evenly by the last two pages (the last holding at most `lastPageRows`); one
// empty range for no rows.
std::vector<RowRange> paginateRows(int total, int perPage, int lastPageRows);

inline constexpr int kRosterRowsPerPage = 32;
inline constexpr int kRosterLastPageRows = 31;
inline constexpr int kSignRowsPerPage = 32;
inline constexpr int kSignLastPageRows = 32;

// A committee document that cannot be made from what it was given (nothing is written).
class CommitteeDocError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace veskar::committees
