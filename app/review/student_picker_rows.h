#pragma once

#include "model/scan/scanned_paper.h"
#include "model/school/student.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::review {

// The group a student of the student picker stands in.
enum class PickerGroup { current, unlinked, elsewhere, outside };

// One row of the student picker: a group's header (its words), or a student of a group
// with, when that student is linked on another paper, that paper's name.
struct PickerRow {
  const model::Student* student = nullptr; // none: a header
  std::string header;
  PickerGroup group = PickerGroup::unlinked;
  std::optional<std::string> linkedLabel;

  bool isHeader() const { return student == nullptr; }
};

// The students the picker lists for one paper, with what it matches a query against
// worked out once: the candidates in their order, the paper's own student, who is linked
// on the session's other papers, and, once read, the rest of the school. A query only
// picks rows out of them.
class StudentPickerRoster {
public:
  StudentPickerRoster(std::vector<model::Student> candidates, const model::ScannedPaper& paper,
                      const std::vector<model::ScannedPaper>& papers);

  // The whole school's students; those among the candidates are left out.
  void setSchool(const std::vector<model::Student>& all);
  bool hasSchool() const { return hasSchool_; }

  // The rows for `query`, groups in the order current, unlinked, linked elsewhere and out
  // of scope, each after its header and left out when empty. The rows point into this
  // roster and hold until the school is set.
  std::vector<PickerRow> rows(std::string_view query) const;

  // The name of the other paper the student is linked to (by id, then academic number).
  std::optional<std::string> linkedLabel(const model::Student& student) const;

private:
  struct Entry {
    model::Student student;
    std::string name;   // normalised for matching
    std::string number; // normalised academic number, "" without one
  };
  static Entry entryOf(model::Student student);

  std::vector<Entry> candidates_;
  std::vector<Entry> outside_;
  bool hasSchool_ = false;
  std::optional<std::string> currentId_;
  std::map<std::string, std::string> linked_; // student key -> the other paper's display name
};

} // namespace veskar::review
