#include "store/school/org_structure_service.h"

namespace veskar::students {

OrgStructureService& OrgStructureService::instance() {
  static OrgStructureService service;
  return service;
}

store::OrgStructure OrgStructureService::of(const std::string& schoolId) const {
  if (const auto it = cache_.find(schoolId); it != cache_.end()) return it->second;
  return store::OrgStructure::defaults();
}

bool OrgStructureService::isConfigured(const std::string& schoolId) const {
  return cache_.contains(schoolId);
}

} // namespace veskar::students
