#pragma once

#include "model/school/org_structure.h"
#include "store/record/record_store.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veskar::store {

// Every school's tier names and student-number label. Keeps a cache for the whole run
// (filled by `of`, `load` and `save`, never cleared) over the settings-box entries
// "org_structure_<school id>". Listeners hear the school id after every `load` and
// `save`; OrgStructureNotifier turns that into a Qt signal. Used on the UI thread.
class OrgStructureService {
public:
  using Listener = std::function<void(const std::string& schoolId)>;

  // The one service of the process over RecordStore::instance(), made on first use.
  static OrgStructureService& instance();
  explicit OrgStructureService(store::RecordStore& recordStore);

  // "org_structure_" + school id.
  static std::string keyOf(const std::string& schoolId);

  // The cached structure; else the stored one, decoded and cached; else the default
  // school structure (not cached). Never fails.
  model::OrgStructure of(const std::string& schoolId);
  // The cache holds the school.
  bool isConfigured(const std::string& schoolId) const;
  // Reads the stored entry again: a map that decodes is cached, one that does not
  // removes the cache entry, any other value changes nothing. Always notifies; a store
  // that cannot be read counts as no entry.
  void load(const std::string& schoolId);
  // Writes the structure (nothing when it is stored as it is), then caches it and
  // notifies. A failing write is thrown and
  // leaves the cache and the listeners untouched.
  void save(const std::string& schoolId, const model::OrgStructure& structure);

  int addListener(Listener listener);
  void removeListener(int handle);

private:
  enum class Stored { none, decoded, undecodable };
  Stored read(const std::string& schoolId, model::OrgStructure& out) const;
  void notify(const std::string& schoolId);

  store::RecordStore& record_store_;
  std::map<std::string, model::OrgStructure> cache_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextHandle_ = 1;
};

} // namespace veskar::store
