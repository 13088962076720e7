#pragma once

#include "model/school/committee_assignment.h"
#include "store/record/hive_repository_base.h"

#include <optional>
#include <string>
#include <vector>

namespace veskar::store {

// The seats of every school in the box "session_students", each under
// "<schoolId>_<studentId>".
class CommitteeAssignmentRepository : public HiveRepositoryBase<CommitteeAssignment> {
public:
  explicit CommitteeAssignmentRepository(HiveService& hive = HiveService::instance());

  // The seats of the committee by seat number. Walks the whole box but decodes only the
  // maps whose "committeeId" is the given id; one of those that cannot be read is
  // quarantined and skipped.
  std::vector<CommitteeAssignment> getByCommittee(const std::string& committeeId) const;
  // The seat stored under "<schoolId>_<studentId>", or none; a seat that cannot be read throws.
  std::optional<CommitteeAssignment> getByStudent(const std::string& schoolId,
                                                  const std::string& studentId) const;
  // Makes the list the school's whole set of seats: the list goes in with one write,
  // then the school's other seats go with one deletion write. A failed write leaves
  // every earlier seat in place.
  void replaceAll(const std::string& schoolId, const std::vector<CommitteeAssignment>& assignments) const;

protected:
  std::string getId(const CommitteeAssignment& a) const override { return a.id; }
  Json toJson(const CommitteeAssignment& a) const override { return a.toJson(); }
  CommitteeAssignment fromJson(const Json& map) const override { return CommitteeAssignment::fromJson(map); }
};

} // namespace veskar::store
