#include "students/students_visible_filter.h"

#include "core/text.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace veskar::students {
namespace {

using model::Student;

// The literal matches in order, else the fuzzy ones in order.
std::vector<Student> filterRanked(const std::vector<Student>& students, const FuzzyQuery& query,
                                  const SearchKeysOf& keysOf) {
  std::vector<Student> out;
  for (const Student& s : students)
    if (keysOf(s).matchesLiteral(query)) out.push_back(s);
  if (!out.empty()) return out;
  for (const Student& s : students)
    if (keysOf(s).matches(query)) out.push_back(s);
  return out;
}

// A text of ASCII digits only, of any length, without its leading zeros; none for
// any other text.
std::optional<std::string_view> digitsValue(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// One strict weak order over every pair: whole numbers first, by value whatever their
// length ("007" and "7" tie), then every other text by its code units.
int compareNumbers(const Student& a, const Student& b) {
  const std::string x = a.displayNumber(), y = b.displayNumber();
  const auto nx = digitsValue(x), ny = digitsValue(y);
  if (nx && ny) {
    if (nx->size() != ny->size()) return nx->size() < ny->size() ? -1 : 1;
    const int c = nx->compare(*ny);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (nx || ny) return nx ? -1 : 1;
  return compareUtf16(x, y);
}

bool hasIncomplete(const SummaryOf& summaryOf, const Student& s) {
  const StudentResultsSummary* summary = summaryOf ? summaryOf(s) : nullptr;
  return summary && summary->hasIncomplete();
}

} // namespace

std::vector<Student> visibleStudents(const SearchKeysOf& keysOf, const FuzzyQuery& query, StudentSort sort,
                                     const std::vector<Student>& students, const SummaryOf& summaryOf) {
  if (query.isEmpty() && sort == StudentSort::manual) return students;
  std::vector<Student> list = query.isEmpty() ? students : filterRanked(students, query, keysOf);
  if (sort == StudentSort::manual) return list;

  // A stable sort: students that compare equal keep their place in `list`.
  auto byOrder = [&](auto less) { std::stable_sort(list.begin(), list.end(), less); };
  switch (sort) {
  case StudentSort::nameAsc:
    byOrder([](const Student& a, const Student& b) { return compareUtf16(a.name, b.name) < 0; });
    break;
  case StudentSort::nameDesc:
    byOrder([](const Student& a, const Student& b) { return compareUtf16(a.name, b.name) > 0; });
    break;
  case StudentSort::numberAsc:
    byOrder([](const Student& a, const Student& b) { return compareNumbers(a, b) < 0; });
    break;
  case StudentSort::numberDesc:
    byOrder([](const Student& a, const Student& b) { return compareNumbers(b, a) < 0; });
    break;
  case StudentSort::incompleteFirst: {
    // The flag once per student, in list order.
    std::vector<std::pair<bool, std::size_t>> flags;
    flags.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      flags.emplace_back(hasIncomplete(summaryOf, list[i]), i);
    std::stable_sort(flags.begin(), flags.end(),
                     [](const auto& a, const auto& b) { return a.first && !b.first; });
    std::vector<Student> sorted;
    sorted.reserve(list.size());
    for (const auto& [flag, i] : flags)
      sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
    break;
  }
  case StudentSort::manual:
    break;
  }
  return list;
}

} // namespace veskar::students
