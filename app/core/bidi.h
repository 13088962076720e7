#pragma once

#include <string>
#include <string_view>

namespace veskar {

// Direction controls for on-screen text only. Never put their output into a file name,
// a stored value or an exported cell: strip it with withoutBidiControls where a shown
// text goes back into data.

// U+2066 (left-to-right isolate), the text, U+2069 (pop directional isolate): a run that
// always reads left to right inside Arabic text (number ranges, dates, times, sizes).
std::string ltrRun(std::string_view text);

// U+2068 (first-strong isolate), the text, U+2069: a run whose own first letter decides
// its direction, kept apart from the text around it (a name that may be Arabic or Latin).
std::string autoRun(std::string_view text);

// U+2067 (right-to-left isolate) or U+2066, the text, U+2069: a line of the program's words
// that reads in the direction given wherever it stands, whatever its first letter (a user's
// text that leads it, a run of its own, stays at the line's start: "<title> <number>").
std::string lineRun(std::string_view text, bool rightToLeft);

// A name that may mix Arabic with left-to-right pieces ("أحمد Smith-Jones (2)", "Ali أحمد"),
// set into a line of other words: it reads there exactly as it reads alone in a paragraph
// of the direction of its first letter. The whole is one autoRun with nothing isolated
// inside it, so a bracket pair, a Latin word with its signs and a number stay where they
// stand when the name is alone. A name with no right-to-left letter is one ltrRun (the
// same reading). A text that already is one isolate from end to end (a mixedRun, an
// autoRun) is returned as it is. Isolates inside the name (names set into a path by
// userRun) are neutral pieces: what they hold is not looked at, and a name of isolated
// pieces and signs alone is returned as it is.
std::string mixedRun(std::string_view name);

// A user's text (a name, a class, a room, a number) set into a line of the program's own
// words: its mixedRun when it holds a left-to-right letter or a digit, so that it reads
// there as it reads alone ("Smith, J." and "B-12." keep their signs at their own ends); a
// text of right-to-left words and signs alone reads the same without an isolate and is
// given as it is, byte for byte.
std::string userRun(std::string_view text);
// A number a user typed ("2024-15", in Arabic-Indic digits on the printed pages): read
// left to right character by character, as typed, wherever it stands (an isolated
// left-to-right override: Arabic-Indic digits around a sign swap places in a mere
// isolate); its userRun when it holds a right-to-left letter. Empty stays empty.
std::string numberRun(std::string_view number);
// Names joined by `separator` (a class given as "<grade> · <class>"): each name a userRun
// when the text mixes right-to-left letters with left-to-right ones; else as it is, so
// that a text of one script reads in its own direction as a whole.
std::string userRuns(std::string_view text, std::string_view separator);

// A file or folder path shown left to right as a whole, each part between separators a
// mixedRun, so the leading "/" stays in front and Arabic folder names keep their order.
std::string pathRun(std::string_view path);

// The paragraph mark of the window's direction (U+200F right-to-left, U+200E left-to-right)
// followed by the text: a paragraph that opens with a path or a number still reads in the
// window's direction wherever the paragraph direction is guessed from the first letter.
std::string paragraph(std::string_view text, bool rightToLeft = true);

// The text without the marks and isolates above (U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069).
std::string withoutBidiControls(std::string_view text);

} // namespace veskar
