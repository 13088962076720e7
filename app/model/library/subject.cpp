#include "model/library/subject.h"

#include "model/record_fields.h"

namespace veskar::store {

using Json = nlohmann::ordered_json;

Json Subject::toJson() const {
  Json j;
  j["id"] = id;
  j["databaseId"] = databaseId;
  j["name"] = name;
  j["createdAt"] = createdAt.toIso8601();
  return j;
}

Subject Subject::fromJson(const Json& map) {
  Subject s;
  s.id = fields::requiredText(map, "id");
  s.databaseId = fields::requiredText(map, "databaseId");
  s.name = fields::requiredText(map, "name");
  s.createdAt = fields::requiredDateTime(map, "createdAt");
  return s;
}

} // namespace veskar::store
