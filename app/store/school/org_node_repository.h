#pragma once

#include "model/school/org_node.h"
#include "store/record/hive_repository_base.h"

#include <string>
#include <vector>

namespace veskar::store {

// The school-tree nodes of every school in the box "org_nodes", each under its own id.
class OrgNodeRepository : public HiveRepositoryBase<OrgNode> {
public:
  explicit OrgNodeRepository(HiveService& hive = HiveService::instance());

  // The school's nodes without parent, by sortOrder.
  std::vector<OrgNode> getRoots(const std::string& schoolId) const;
  // The school's nodes under `parentId`, by sortOrder.
  std::vector<OrgNode> getChildren(const std::string& schoolId, const std::string& parentId) const;

protected:
  std::string getId(const OrgNode& n) const override { return n.id; }
  Json toJson(const OrgNode& n) const override { return n.toJson(); }
  OrgNode fromJson(const Json& map) const override { return OrgNode::fromJson(map); }
};

} // namespace veskar::store
