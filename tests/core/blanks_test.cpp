#include "core/arabic_text.h"
#include "core/blanks.h"
#include "core/services/blank_text.h"
#include "core/utf8.h"
#include "model/record_fields.h"
#include "support/blank_table.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(Blanks, EveryBlankIsTrimmedAtBothEndsAndKeptBetweenWords) {
  for (const auto& form : veskar::testing::blanks::alone()) {
    EXPECT_EQ(model::fields::trimmed(form.text), "") << form.label;
    EXPECT_TRUE(isBlankText(QString::fromStdString(form.text))) << form.label;
  }
  for (const auto& form : veskar::testing::blanks::around("لجنة ٣")) {
    EXPECT_EQ(model::fields::trimmed(" \t" + form.text + "\r\n"), "لجنة ٣") << form.label;
    EXPECT_EQ(trimBlanks(QString::fromStdString(form.text)), QStringLiteral("لجنة ٣")) << form.label;
  }
  // Between words a blank is part of the text, and search folds it into one space.
  for (const auto& blank : veskar::testing::blanks::kBlanks) {
    const std::string words = std::string("أ") + blank.utf8 + "ب";
    EXPECT_EQ(model::fields::trimmed(words), words) << blank.name;
    EXPECT_EQ(normalizeArabic(words), "ا ب") << blank.name;
  }
  // Neither the zero-width space nor a broken byte is a blank.
  EXPECT_EQ(model::fields::trimmed("\u200Bx\u200B"), "\u200Bx\u200B");
  EXPECT_EQ(model::fields::trimmed(" \xC2 "), "\xC2");
}

// Plain code and Qt code trim by one rule: every character of the basic plane is
// trimmed by both or by neither.
TEST(Blanks, TheQtTrimAgreesWithTheModelsForEveryCharacter) {
  int blanks = 0;
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::u32string around{c, U'x', c};
    const std::string plain = model::fields::trimmed(encodeUtf8(around));
    const QString qt = trimBlanks(QString::fromStdU32String(around));
    ASSERT_EQ(QString::fromStdString(plain), qt) << "U+" << std::hex << static_cast<unsigned>(c);
    if (plain == "x") ++blanks;
  }
  EXPECT_EQ(blanks, 6 + 1 + 1 + 1 + 11 + 2 + 1 + 1 + 1 + 1); // ASCII, U+0085, U+00A0, U+1680, ...
}

} // namespace
} // namespace veskar
