#pragma once

#include "model/school/org_structure.h"

#include <cstddef>
#include <string>
#include <vector>

namespace veskar::students {

// The working copy of the structure wizard and its rules (no interface).
struct StructureDraft {
  model::OrgTemplate templateKind = model::OrgTemplate::school;
  std::vector<model::OrgTier> tiers;
  std::string numberLabel;

  static constexpr const char* kFallbackLabel = "الرقم الأكاديمي";

  static StructureDraft of(const model::OrgStructure& s) {
    return {s.templateKind, s.tiers, s.studentNumberLabel};
  }
  // The template's tiers (with `hasData`, only at the positions it has, the count kept)
  // and its number label.
  void selectTemplate(model::OrgTemplate t, bool hasData);
  // "مستوى" / "المستويات" before the last tier, up to five tiers; custom template.
  bool addTier();
  // Down to two tiers; custom template.
  bool removeTier(std::size_t index);
  // The structure saved from the typed names (blank: the stored tier) and label (blank:
  // "الرقم الأكاديمي"); a renamed tier gets the name as singular and plural.
  model::OrgStructure confirm(const std::vector<std::string>& typedNames,
                              const std::string& typedLabel) const;
};

} // namespace veskar::students
