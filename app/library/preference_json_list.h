#pragma once

#include "store/preferences_store.h"

#include <optional>
#include <string>
#include <vector>

namespace veskar::library {

// A JSON list kept as text under one preference (the subjects, the archive).
struct PreferenceJsonList {
  std::vector<std::string> elements; // each element's stored bytes
  // The stored value when it is there but not a JSON list text; it is kept aside
  // before the first write replaces it.
  std::optional<std::string> unreadableValue;
  // The key holds a value of another kind than text: never overwritten.
  bool foreignKind = false;

  static PreferenceJsonList read(const store::PreferencesStore& prefs, const std::string& key);

  // Stores `elements` as the list. An unreadable value read before is first copied to
  // "<key>_unreadable" (or "<key>_unreadable_2", ... when that holds another copy)
  // with an error line; a value of another kind is left alone and nothing is written.
  // A failure of the store is thrown.
  void write(store::PreferencesStore& prefs, const std::string& key,
             const std::vector<std::string>& newElements) const;
};

} // namespace veskar::library
