#pragma once

#include "committees/committee_enums.h"
#include "committees/committee_roster.h"
#include "model/record_fields.h"
#include "model/school/committee.h"
#include "model/school/org_node.h"
#include "store/school/student_with_context.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veskar::committees {

// The most committees one school can be given at once: a school of 100,000 students (the
// largest import) still gets committees of 100. A typed count above it is refused before
// anything is written.
inline constexpr int kMaxCommittees = 1000;
inline constexpr const char* kTooManyCommitteesMessage = "الحد الأقصى لعدد اللجان هو 1000 لجنة";

// Sorts the list in place by sortOrder, then name (UTF-16 order).
void sortCommittees(std::vector<model::Committee>& committees);

// The default name of the committee at a 0-based position: an ordinal word up to the
// twentieth, then "اللجنة رقم <n>".
std::string committeeName(int index);

// The students of one leaf (class), in seating order.
struct ClassroomGroup {
  std::string name{}; // the proposed committee name
  std::vector<store::StudentWithContext> members{};
  friend bool operator==(const ClassroomGroup&, const ClassroomGroup&) = default;
};

// The students gathered by leaf, ordered by the group's and then the leaf's sortOrder
// (of each gathering's first student); members by sortOrder, then name.
std::vector<ClassroomGroup> classroomGroups(const std::vector<store::StudentWithContext>& students);

// Every node's 1-based position among its siblings (sortOrder, then id); the nodes
// without a parent are siblings of each other.
std::map<std::string, int> leafOrdinals(const std::vector<model::OrgNode>& nodes);

// One group for disambiguateLabels: its node and the name of the node above it in a
// student's path (none when the group is the first node of the path).
struct GroupLabelEntry {
  std::string nodeId{};
  std::string name{};
  std::optional<std::string> parentName{};
};
// Group node id -> label: the bare name when no other entry shares it or when there is
// no parent name, else "<parent> — <name>".
std::map<std::string, std::string> disambiguateLabels(const std::vector<GroupLabelEntry>& groups);

// part / whole as a whole percentage, halves away from zero; 0 when whole is 0.
int committeePercent(long long part, long long whole);

// The members that pass the group, attendance and query filters, in input order. The
// query is trimmed and lower-cased; it is looked for in the lower-cased name and in
// the display number as it is.
std::vector<CommitteeMember> filterCommitteeMembers(const std::vector<CommitteeMember>& members,
                                                    CommitteeAttendance attendance,
                                                    const std::optional<std::string>& groupId,
                                                    const std::string& query);

// The program's one trim (blanks at both ends, the non-ASCII ones included).
using model::fields::trimmed;

} // namespace veskar::committees
