#pragma once

class QLineEdit;

namespace veskar::kit {

// A field narrower than its text scrolls it; the whole text is then the field's
// tooltip (and no tooltip while the text fits; a tooltip of the field's owner stays).
// Follows typing, resizing and font changes. The theme gives it to every line field.
void showWholeTextWhenCut(QLineEdit* field);

// The width a field gives its text: its contents less its text margins and its own
// icons (actions) at either side.
int fieldTextRoom(const QLineEdit* field);

} // namespace veskar::kit
