#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veskar {

// The one normalisation of names and search texts: trims, lower-cases (ASCII, Latin-1,
// Latin Extended-A, basic Greek and Cyrillic, independent of the process locale), turns
// أ إ آ ٱ into ا, ة into ه and ى into ي, drops the tatweel (U+0640) and the harakat
// (U+064B..U+0652), folds every run of white space into one space and trims again.
// Malformed UTF-8 bytes are kept as they are.
std::string normalizeArabic(std::string_view text);

// The text lower-cased by the same table as normalizeArabic, and nothing else changed.
std::string lowerCase(std::string_view text);

// The edit distance of two texts over their UTF-16 code units (unit costs for
// insertion, deletion and substitution).
std::size_t levenshtein(std::string_view a, std::string_view b);
std::size_t levenshtein(std::u16string_view a, std::u16string_view b);
// levenshtein(a, b) <= limit, stopping as soon as the distance must exceed the limit.
bool withinEditDistance(std::u16string_view a, std::u16string_view b, std::size_t limit);

// The text as UTF-16 code units. Malformed bytes become one unit each (U+DC80 + byte
// - 0x80, so that they never equal a real character); encoded lone surrogates are kept.
std::u16string utf16Units(std::string_view text);
// The same, written over `out` (which keeps its capacity between calls).
void utf16UnitsInto(std::string_view text, std::u16string& out);
// The same, appended to `out`.
void appendUtf16Units(std::string_view text, std::u16string& out);

} // namespace veskar
