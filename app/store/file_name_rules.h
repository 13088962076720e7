#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veskar::store {

// The Windows-safe folder name of a school (or any user-named folder): forbidden
// characters and control characters become "_", white space runs shrink to one
// space, leading dots and trailing dots and spaces go, reserved device names (CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, also before an extension) get a leading "_", and
// the name is cut between two letters to 100 UTF-16 units and 255 bytes. Empty results
// give "untitled". The rule is the same on every platform, since data folders travel
// between machines.
std::string sanitizeFileName(std::string_view name);

// The longest name one folder entry may have on the file systems the data folder lives
// on: 255 bytes of UTF-8 (Linux, macOS), which also keeps it within Windows' 255 UTF-16
// units.
inline constexpr std::size_t kFileNameMaxBytes = 255;

// `stem` followed by `tail` (an extension, a copy number, a page number), with the stem
// cut between two letters, and rid of the spaces and dots the cut leaves at its end,
// so that the whole stays within kFileNameMaxBytes. A name that fits is unchanged.
std::string fitFileName(std::string_view stem, std::string_view tail);

// `stem` followed by `tail` within kFileNameMaxBytes, for names made from a user's file
// name whose end tells them apart (the pages of one PDF, the turned copy of one page, the
// preview of one image): a stem that must be cut is followed, after its cut, by its mark,
// "~" and twelve hex digits of its whole text, so that two stems cut to the same letters
// still make two names. A stem that ends in a mark already (a name cut before, cut again)
// keeps that mark. A name that fits is unchanged.
std::string fitDistinctFileName(std::string_view stem, std::string_view tail);

// The mark fitDistinctFileName gives a cut `stem`: "~" and the first twelve hex digits of
// the SHA-256 of its bytes.
std::string distinctNameMark(std::string_view stem);

// The mark `stem` ends in, or "" when it ends in none.
std::string_view distinctNameMarkOf(std::string_view stem);

// A size for people: "1023 B", "1.5 KB", "1.0 MB", "2.3 GB" (one decimal, halves
// rounded up), wrapped in U+2066 ... U+2069 so it keeps its order in Arabic text.
std::string formatBytes(std::int64_t bytes);

} // namespace veskar::store
