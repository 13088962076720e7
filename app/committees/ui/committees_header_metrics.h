#pragma once

namespace veskar::committees {

// The height of the committees header's controls (its search field, its buttons, the
// statistics bar's breakdown button): one height, each standing inside the bar with the
// bar's room above and below it.
constexpr int kCommitteesHeaderControlHeight = 36;

} // namespace veskar::committees
