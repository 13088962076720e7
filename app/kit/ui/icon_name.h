#pragma once

#include "kit/ui/icon_code_point_table.h"

#include <algorithm>
#include <string_view>

namespace veskar::kit {

// The name of an icon of the icon font, written as a literal and looked up in the font's
// list while the program is built: a name the set lacks does not compile. Views that keep
// an icon to draw it again (in another colour, at another size) take one of these.
class IconName {
public:
  consteval IconName(const char* name) : name_(name) {
    const auto* end = std::end(kIconCodePointTable);
    const auto* it = std::lower_bound(std::begin(kIconCodePointTable), end, name_,
                                      [](const IconCodePoint& e, std::string_view n) { return e.name < n; });
    if (it == end || it->name != name_) throw "not the name of an icon of the icon font";
  }
  constexpr std::string_view view() const { return name_; }
  constexpr bool operator==(const IconName&) const = default;

private:
  std::string_view name_;
};

} // namespace veskar::kit
