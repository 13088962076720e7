#include "store/record/schema_migrations.h"

namespace veskar::store {

const SchemaMigrations& SchemaMigrations::standard() {
  static const SchemaMigrations migrations;
  return migrations;
}

void SchemaMigrations::addStep(std::string box, int64_t fromVersion, Step step) {
  steps_[std::move(box)][fromVersion] = std::move(step);
}

SchemaMigrations::Json SchemaMigrations::migrate(std::string_view box, Json map, int64_t fromVersion) const {
  const auto table = steps_.find(box);
  if (table == steps_.end()) return map;
  // Only registered versions are visited, so a very old stored version costs nothing.
  for (auto it = table->second.lower_bound(fromVersion);
       it != table->second.end() && it->first < kCurrentVersion; ++it)
    map = it->second(std::move(map));
  return map;
}

} // namespace veskar::store
