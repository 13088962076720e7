#pragma once

#include "model/school/committee.h"
#include "model/school/org_node.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veskar::committees {

// An opaque ARGB colour (0xAARRGGBB).
using Argb = std::uint32_t;

// The colour of a node of the school tree: the node palette at |index| mod 8.
Argb colorForNodeIndex(std::int64_t index);

// One group (grade) of the school: its found students, seated or not.
struct GroupStat {
  model::OrgNode node{};
  std::string label{};                 // unambiguous display label
  std::optional<std::string> parent{}; // name of the node above the group in its students' paths
  int total = 0;
  int external = 0; // home-study students among them
  int seated = 0;   // of them, those with a seat in a committee

  Argb color() const { return colorForNodeIndex(node.colorIndex); }
  friend bool operator==(const GroupStat&, const GroupStat&) = default;
};

// One group's share of one committee.
struct GroupCount {
  std::string groupId{};
  std::string label{};
  Argb color = 0;
  int count = 0;
  std::int64_t groupOrder = 0;
  friend bool operator==(const GroupCount&, const GroupCount&) = default;
};

// One seated student as the committee views show and the documents print it.
struct CommitteeMember {
  std::string studentId{};
  std::string name{};
  std::string displayNumber{};
  std::string groupName{}; // the group node's own name, not the disambiguated label
  std::string groupId{};   // empty in rosters
  bool isExternal = false; // always false in rosters
  std::string leafName{};
  int leafOrdinal = 1;
  std::int64_t seatNumber = 0;
  Argb color = 0;
  std::int64_t groupOrder = 0;

  // The ordinal in Arabic-Indic digits, ". " and the leaf's name.
  std::string leafLabel() const;
  // The leaf as one line on a sticker: "<tier>: <leafLabel>", or the leaf's name alone
  // when it already begins with the tier's word ("فصل أ", "الفصل الثاني"), which would
  // otherwise print twice ("فصل: ١. فصل أ").
  std::string leafLine(const std::string& tierSingular) const;
  friend bool operator==(const CommitteeMember&, const CommitteeMember&) = default;
};

// One committee as the documents print it.
struct CommitteeRoster {
  model::Committee committee{};
  std::string number{}; // the printed committee number, ASCII digits
  std::vector<CommitteeMember> members{};

  // The first run of ASCII digits in the name, else the 1-based position.
  static std::string numberFor(const std::string& committeeName, int position);
  // groupName -> member count, in the order each name first occurs.
  std::vector<std::pair<std::string, int>> countsByGroup() const;
  // The members by groupOrder, then groupName, then seat number.
  std::vector<CommitteeMember> membersByGroup() const;
  friend bool operator==(const CommitteeRoster&, const CommitteeRoster&) = default;
};

// The whole view state of one school's committees; replaced as a whole on every change.
struct CommitteesState {
  bool loading = true;
  std::vector<model::Committee> committees{};
  std::map<std::string, int> assignedCountByCommittee{};
  std::map<std::string, std::vector<GroupCount>> compositionByCommittee{};
  std::map<std::string, std::vector<CommitteeMember>> rosterByCommittee{};
  std::map<std::string, std::string> groupLabelByNode{};
  std::vector<GroupStat> groupStats{};
  int totalStudents = 0;
  int assignedStudents = 0;
  int revision = 0;
  std::optional<std::string> error{};

  // A given value replaces, none keeps; the error is the given one (none when not given
  // or when clearError is set).
  struct Changes {
    std::optional<bool> loading{};
    std::optional<std::vector<model::Committee>> committees{};
    std::optional<std::map<std::string, int>> assignedCountByCommittee{};
    std::optional<std::map<std::string, std::vector<GroupCount>>> compositionByCommittee{};
    std::optional<std::map<std::string, std::vector<CommitteeMember>>> rosterByCommittee{};
    std::optional<std::map<std::string, std::string>> groupLabelByNode{};
    std::optional<std::vector<GroupStat>> groupStats{};
    std::optional<int> totalStudents{};
    std::optional<int> assignedStudents{};
    std::optional<int> revision{};
    std::optional<std::string> error{};
    bool clearError = false;
  };
  CommitteesState copyWith(Changes changes) const;

  // totalStudents - assignedStudents, kept within 0..totalStudents.
  int unassignedStudents() const;
  // Readers treat a committee without an entry as empty.
  const std::vector<CommitteeMember>& membersOf(const std::string& committeeId) const;
  const std::vector<GroupCount>& compositionOf(const std::string& committeeId) const;
  int assignedCountOf(const std::string& committeeId) const;

  friend bool operator==(const CommitteesState&, const CommitteesState&) = default;
};

} // namespace veskar::committees
