#pragma once

#include "model/school/org_structure.h"

#include <map>
#include <string>

namespace veskar::students {

// Every school's tier names and student-number label, as one process-wide cache.
// Answers without storage: a school that is not held gets the default school structure.
class OrgStructureService {
public:
  // The one service of the process, made on first use.
  static OrgStructureService& instance();

  // The school's structure as held; the default school structure when it is not held.
  store::OrgStructure of(const std::string& schoolId) const;
  // The cache holds the school.
  bool isConfigured(const std::string& schoolId) const;

private:
  std::map<std::string, store::OrgStructure> cache_;
};

} // namespace veskar::students
