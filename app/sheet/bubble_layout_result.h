#pragma once

#include "sheet/essay_section_layout.h"
#include "sheet/flag_marker.h"
#include "sheet/layout_format_error.h"
#include "sheet/section_layout.h"

#include <nlohmann/json.hpp>
#include <ranges>
#include <vector>

namespace veskar::sheet {

// The placed sheet: every bubble section and essay block with its page, and the flags.
struct BubbleLayoutResult {
  double top = 0;
  double bottom = 0;
  std::vector<SectionLayout> sections;           // placement order
  std::vector<EssaySectionLayout> essaySections; // one per page part, placement order
  FlagMarker absentFlag;
  FlagMarker cheaterFlag;

  // The highest page index of both lists plus one; 1 when both are empty.
  int pageCount() const;

  // The entries standing on one page, in placement order (filtered lazily; the view refers
  // into this result, so it is not offered on a temporary).
  auto sectionsOnPage(int page) const& {
    return sections | std::views::filter([page](const SectionLayout& s) { return s.pageIndex == page; });
  }
  auto essaySectionsOnPage(int page) const& {
    return essaySections |
           std::views::filter([page](const EssaySectionLayout& s) { return s.pageIndex == page; });
  }

  void sectionsOnPage(int page) const&& = delete;
  void essaySectionsOnPage(int page) const&& = delete;

  nlohmann::ordered_json toJson() const;
  static BubbleLayoutResult fromJson(const nlohmann::ordered_json& json);
  bool operator==(const BubbleLayoutResult&) const = default;
};

} // namespace veskar::sheet
