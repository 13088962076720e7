#include "students/students_visible_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace veskar::students {
namespace {

using model::Student;
using Ids = std::vector<std::string>;

Student student(std::string id, std::string name, std::optional<std::string> number, std::int64_t order) {
  Student s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.academicNumber = std::move(number);
  s.sortOrder = order;
  return s;
}

// One class with its cached keys and results, shown through visibleStudents.
struct ClassView {
  std::vector<Student> students;
  std::map<std::string, StudentSearchKeys> keys;
  std::map<std::string, StudentResultsSummary> results;

  explicit ClassView(std::vector<Student> list) : students(std::move(list)) {
    for (const Student& s : students)
      keys[s.id] = StudentSearchKeys::of(s);
  }
  Ids show(const std::string& query, StudentSort sort = StudentSort::manual) const {
    const auto list =
        visibleStudents([&](const Student& s) -> const StudentSearchKeys& { return keys.at(s.id); },
                        FuzzyQuery(query), sort, students,
                        [&](const Student& s) {
                          const auto it = results.find(s.id);
                          return it == results.end() ? nullptr : &it->second;
                        });
    Ids ids;
    for (const Student& s : list)
      ids.push_back(s.id);
    return ids;
  }
};

// A class for the queries: no number of one or two digits that the numeric queries
// contain (a one-letter word is contained in any token holding it).
const ClassView kClass({
    student("a", "أحمد محمد علي", "12345", 0),
    student("b", "أحمد محمد", std::nullopt, 6), // display number 7
    student("c", "إبراهيم خالد", "10", 2),
    student("d", "مصطفى حسن", "9ب", 3),
    student("e", "سارة", "9", 4),
    student("f", "ليلى", " 8 ", 5),
});

TEST(VisibleStudents, QueriesPreferLiteralMatches) {
  const struct {
    const char* query;
    Ids ids;
  } cases[] = {
      {"1234", {"a"}},     {"12346", {"a"}}, // by edit distance: nothing matches literally
      {"احمد علي", {"a"}}, {"احمد", {"a", "b"}},
      {"7", {"b"}},       // by the display number
      {"8", {"f"}},       // by the trimmed academic number
      {"9ب", {"d", "e"}}, // "9" is contained in the token "9ب"
      {"مصطفي", {"d"}},    {"\u064B\u0640", {"a", "b", "c", "d", "e", "f"}}, // only marks: everyone
      {"zzzz", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kClass.show(c.query), c.ids) << c.query;

  // With a literal match elsewhere in the class, the fuzzy one is not listed.
  ClassView withLiteral(kClass.students);
  withLiteral.students.push_back(student("h", "يوسف", "123460", 7));
  withLiteral.keys["h"] = StudentSearchKeys::of(withLiteral.students.back());
  EXPECT_EQ(withLiteral.show("12346"), Ids{"h"});
}

const ClassView kSortClass({
    student("n1", "سارة", "10", 0),
    student("n2", "أحمد", "9ب", 1),
    student("n3", "سارة", "2", 2),
    student("n4", "ليلى", "A1", 3),
    student("n5", "أحمد", "9", 4),
});

TEST(VisibleStudents, Sorts) {
  EXPECT_EQ(kSortClass.show("", StudentSort::numberAsc), (Ids{"n3", "n5", "n1", "n2", "n4"}));
  EXPECT_EQ(kSortClass.show("", StudentSort::numberDesc), (Ids{"n4", "n2", "n1", "n5", "n3"}));
  // Equal names keep the class order both ways.
  EXPECT_EQ(kSortClass.show("", StudentSort::nameAsc), (Ids{"n2", "n5", "n1", "n3", "n4"}));
  EXPECT_EQ(kSortClass.show("", StudentSort::nameDesc), (Ids{"n4", "n1", "n3", "n2", "n5"}));
  EXPECT_EQ(kSortClass.show("", StudentSort::manual), (Ids{"n1", "n2", "n3", "n4", "n5"}));
  EXPECT_EQ(kSortClass.show("سارة", StudentSort::numberAsc), (Ids{"n3", "n1"}));
}

TEST(VisibleStudents, NumbersOfAnyLengthSortByValueBeforeEveryText) {
  // Two numbers past 64 bits, short ones, leading zeros and texts that begin with digits.
  const ClassView view({student("x", "x", "99999999999999999999", 0),
                        student("y", "y", "100000000000000000000", 1), student("z", "z", "3", 2),
                        student("t", "t", "2ب", 3), student("z7", "z7", "007", 4), student("s", "s", "7", 5),
                        student("a", "a", "A1", 6), student("zero", "zero", "0", 7),
                        student("n", "n", "10a", 8)});
  const Ids ascending{"zero", "z", "z7", "s", "x", "y", "n", "t", "a"};
  EXPECT_EQ(view.show("", StudentSort::numberAsc), ascending);
  // Descending swaps the pair, so students that tie ("007" and "7") still keep the class order.
  EXPECT_EQ(view.show("", StudentSort::numberDesc), (Ids{"a", "t", "n", "y", "x", "z7", "s", "z", "zero"}));

  // Every subset in every starting order gives the same relative order: a strict weak
  // order, which std::stable_sort needs (a circle such as 3 < 2ب < 10 < 3 had none).
  std::vector<Student> list = view.students;
  std::sort(list.begin(), list.end(), [](const Student& a, const Student& b) { return a.id < b.id; });
  do {
    const ClassView shuffled(list);
    const Ids got = shuffled.show("", StudentSort::numberAsc);
    Ids expected;
    for (const auto& id : ascending)
      if (id != "z7" && id != "s") expected.push_back(id);
    Ids withoutTies;
    for (const auto& id : got)
      if (id != "z7" && id != "s") withoutTies.push_back(id);
    ASSERT_EQ(withoutTies, expected);
  } while (std::next_permutation(list.begin(), list.begin() + 5,
                                 [](const Student& a, const Student& b) { return a.id < b.id; }));
}

TEST(VisibleStudents, IncompleteFirstKeepsTheRestInOrder) {
  ClassView view(kClass.students);
  StudentExamResult below{.title = "t", .score = 15.0, .maxScore = 20.0};
  StudentExamResult full{.title = "t", .score = 20.0, .maxScore = 20.0};
  StudentExamResult absent{.title = "t", .score = 0.0, .maxScore = 20.0, .absent = true};
  view.results["c"] = StudentResultsSummary({full, below});
  view.results["f"] = StudentResultsSummary({below});
  view.results["a"] = StudentResultsSummary({full, absent});
  EXPECT_EQ(view.show("", StudentSort::incompleteFirst), (Ids{"c", "f", "a", "b", "d", "e"}));
}

TEST(StudentSearchKeysRecord, KeysAndSortNames) {
  const StudentSearchKeys keys = StudentSearchKeys::of(student("s", " مدرسةٌ  ABC ", std::nullopt, 4));
  EXPECT_EQ(keys, (StudentSearchKeys{"مدرسه abc", "5", ""}));
  for (StudentSort s : {StudentSort::manual, StudentSort::nameAsc, StudentSort::nameDesc,
                        StudentSort::numberAsc, StudentSort::numberDesc, StudentSort::incompleteFirst})
    EXPECT_EQ(studentSortFromString(toString(s)), s);
  EXPECT_EQ(studentSortFromString("other"), std::nullopt);
}

TEST(VisibleStudents, OddCandidatesNeverBreakTheSearch) {
  const ClassView view({student("u", "😀 \xED\xA0\x80 علي", "\xFF\xFE", 0), student("v", "\xF0\x9F", "", 1)});
  for (const char* query : {"علي", "😀", "\xED\xA0\x80", "عل", "abcdefgh", "\xF0"})
    EXPECT_NO_THROW(view.show(query, StudentSort::nameAsc)) << query;
  EXPECT_EQ(view.show("علي"), Ids{"u"});
}

} // namespace
} // namespace veskar::students
