#pragma once

#include "committees/committee_roster.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veskar::committees {

// A whole number typed into a dialog: trimmed, ASCII digits only (no sign).
std::optional<long long> parseTypedNumber(const std::string& text);

// The count of the create dialog: 1 to kMaxCommittees, else its error message.
std::variant<int, std::string> parseCommitteeCount(const std::string& text);
inline constexpr const char* kBadCountMessage = "أدخل عدد لجان صحيحاً (١ فأكثر)";

// One group row of the seat-number dialog.
struct SeatGroup {
  std::string groupId{};
  std::string label{};
  int total = 0;
  int external = 0;
};
// The typed start texts, by group id.
using StartTexts = std::map<std::string, std::string>;

// Fills the empty start fields (and, with separate ranges, the home-study fields of
// groups that have home-study students) with ranges that follow one another.
void suggestSeatRanges(const std::vector<SeatGroup>& groups, bool separateHomeStudy, StartTexts& starts,
                       StartTexts& homeStarts);

struct SeatStarts {
  std::map<std::string, int> starts{};
  std::map<std::string, int> homeStudyStarts{};
};
// The starts read from the fields, or the first problem as its message.
std::variant<SeatStarts, std::string> checkSeatStarts(const std::vector<SeatGroup>& groups,
                                                      bool separateHomeStudy, const StartTexts& starts,
                                                      const StartTexts& homeStarts);

// The receipt's range and receiving deputy.
struct ReceiptOptions {
  int from = 1;
  int to = 1;
  std::string deputyName{};
  friend bool operator==(const ReceiptOptions&, const ReceiptOptions&) = default;
};
std::variant<ReceiptOptions, std::string> checkReceiptOptions(const std::string& from, const std::string& to,
                                                              const std::string& deputy);

// What the committee form saves: none while the name is blank or the capacity is not
// a positive whole number.
struct CommitteeFormResult {
  std::string name{};
  std::string room{};
  int capacity = 0;
  std::optional<std::string> supervisor{};
  friend bool operator==(const CommitteeFormResult&, const CommitteeFormResult&) = default;
};
std::optional<CommitteeFormResult> readCommitteeForm(const std::string& name, const std::string& room,
                                                     const std::string& capacity,
                                                     const std::string& supervisor);

// How full a committee is: error over a positive capacity, success exactly full,
// warning otherwise.
enum class OccupancyTone { warning, success, error };
OccupancyTone occupancyTone(int assigned, long long capacity);

} // namespace veskar::committees
