#pragma once

class QLineEdit;

namespace veskar::kit {

// A field nobody is typing in shows the start of a text longer than itself: Qt keeps the
// caret in view, and puts it at the end when a text is set, so a long name would open
// showing its last letters with its first cut away. Follows the text, resizing and font
// changes. When the field takes the focus from the keys or the program, the caret goes
// back to the end, where Qt puts it; a click places it where it falls.
void showTextStartWhenIdle(QLineEdit* field);

} // namespace veskar::kit
