#pragma once

// The screen check's rule on the language of messages (see latin_words_rule.cpp).

#include <QString>

class QWidget;

namespace veskar::testing {

// Why the text `w` shows holds words in another language than Arabic, or empty.
QString latinWordsFault(const QWidget* w);

} // namespace veskar::testing
