#include "model/library/external_file.h"

#include "model/record_fields.h"

namespace veskar::store {

using Json = nlohmann::ordered_json;

Json ExternalFile::toJson() const {
  Json j;
  j["id"] = id;
  j["name"] = name;
  j["path"] = path;
  j["folderId"] = fields::optionalValue(folderId);
  j["importedAt"] = importedAt.toIso8601();
  return j;
}

ExternalFile ExternalFile::fromJson(const Json& map) {
  ExternalFile f;
  f.id = fields::requiredText(map, "id");
  f.name = fields::requiredText(map, "name");
  f.path = fields::requiredText(map, "path");
  f.folderId = fields::optionalText(map, "folderId");
  f.importedAt = fields::dateTimeOr(map, "importedAt", DateTime::now());
  return f;
}

} // namespace veskar::store
