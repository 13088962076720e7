#pragma once

#include "model/school/committee.h"
#include "store/record/hive_repository_base.h"

#include <string>

namespace veskar::store {

// The committees of every school in the box "committees", each under its own id
// (which already begins with the school's id).
class CommitteeRepository : public HiveRepositoryBase<Committee> {
public:
  explicit CommitteeRepository(HiveService& hive = HiveService::instance())
      : HiveRepositoryBase(hive, "committees") {}

protected:
  std::string getId(const Committee& c) const override { return c.id; }
  Json toJson(const Committee& c) const override { return c.toJson(); }
  Committee fromJson(const Json& map) const override { return Committee::fromJson(map); }
};

} // namespace veskar::store
