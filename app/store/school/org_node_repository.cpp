#include "store/school/org_node_repository.h"

#include <algorithm>

namespace veskar::store {
namespace {

std::vector<OrgNode> sortedWhere(std::vector<OrgNode> nodes, const std::optional<std::string>& parentId) {
  std::erase_if(nodes, [&](const OrgNode& n) { return n.parentId != parentId; });
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const OrgNode& a, const OrgNode& b) { return a.sortOrder < b.sortOrder; });
  return nodes;
}

} // namespace

OrgNodeRepository::OrgNodeRepository(HiveService& hive) : HiveRepositoryBase(hive, "org_nodes") {}

std::vector<OrgNode> OrgNodeRepository::getRoots(const std::string& schoolId) const {
  return sortedWhere(getAll(schoolId), std::nullopt);
}

std::vector<OrgNode> OrgNodeRepository::getChildren(const std::string& schoolId,
                                                    const std::string& parentId) const {
  return sortedWhere(getAll(schoolId), parentId);
}

} // namespace veskar::store
