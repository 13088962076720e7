#include "model/school/committee.h"

#include "model/record_fields.h"

namespace veskar::store {

using Json = nlohmann::ordered_json;

Json Committee::toJson() const {
  Json j;
  j["id"] = id;
  j["name"] = name;
  j["room"] = room;
  j["capacity"] = capacity;
  j["sortOrder"] = sortOrder;
  j["supervisor"] = fields::optionalValue(supervisor);
  j["observers"] = observers;
  j["notes"] = fields::optionalValue(notes);
  return j;
}

Committee Committee::fromJson(const Json& map) {
  Committee c;
  c.id = fields::requiredText(map, "id");
  c.name = fields::requiredText(map, "name");
  c.room = fields::requiredText(map, "room");
  c.capacity = fields::requiredInteger(map, "capacity");
  c.sortOrder = fields::optionalInteger(map, "sortOrder").value_or(0);
  c.supervisor = fields::optionalText(map, "supervisor");
  if (const Json* list = fields::find(map, "observers")) {
    if (!list->is_array()) throw RecordFormatError("observers", "is not a list");
    for (const Json& name : *list) {
      if (!name.is_string()) throw RecordFormatError("observers", "holds a name that is not text");
      c.observers.push_back(name.get<std::string>());
    }
  }
  c.notes = fields::optionalText(map, "notes");
  return c;
}

Committee Committee::copyWith(std::string newName, std::string newRoom, std::int64_t newCapacity,
                              std::optional<std::string> newSupervisor) const {
  Committee c = *this;
  c.name = std::move(newName);
  c.room = std::move(newRoom);
  c.capacity = newCapacity;
  if (newSupervisor) c.supervisor = std::move(newSupervisor);
  return c;
}

} // namespace veskar::store
