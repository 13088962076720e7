#include "store/school/student_repository.h"

#include <algorithm>

namespace veskar::store {

StudentRepository::StudentRepository(HiveService& hive) : HiveRepositoryBase(hive, "students") {}

std::vector<Student> StudentRepository::getByNodes(const std::string& schoolId,
                                                   const std::set<std::string>& nodeIds) const {
  if (nodeIds.empty()) return {};
  std::vector<Student> out;
  for (Student& s : getAll(schoolId))
    if (nodeIds.contains(s.nodeId)) out.push_back(std::move(s));
  std::stable_sort(out.begin(), out.end(),
                   [](const Student& a, const Student& b) { return a.sortOrder < b.sortOrder; });
  return out;
}

} // namespace veskar::store
