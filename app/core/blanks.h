#pragma once

#include <string>
#include <string_view>

namespace veskar {

// The one rule for blanks, for every text a person types or pastes and every text a
// stored or imported file brings: ASCII white space, U+0085, the no-break space
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, the ideographic
// space U+3000 and the byte-order mark U+FEFF.
bool isBlank(char32_t c);

// The text without blanks at either end. Malformed bytes are no blanks and are kept.
// Code above the model reaches it as model::fields::trimmed; Qt code as
// trimBlanks(QStringView) (core/services/blank_text.h).
std::string trimBlanks(std::string_view text);

} // namespace veskar
