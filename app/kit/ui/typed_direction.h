#pragma once

class QPlainTextEdit;

namespace veskar::kit {

// A text field of several lines that reads in the direction of what is typed in it, as a
// line field does: a note typed Latin-first ("Grade 10 (علمي)") is laid out left to right
// from the left edge, an Arabic one right to left from the right; an empty field, and a
// text of digits and signs alone, stand in the field's own direction (its cursor and hint
// at its start side). Follows the text as it is typed and the field's direction.
void followTypedDirection(QPlainTextEdit* field);

} // namespace veskar::kit
