#include "core/app_logger.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace veskar;

TEST(Text, ArabicDigitsReplaceOnlyAsciiDigits) {
  EXPECT_EQ(toArabicDigits("2024-05"), "٢٠٢٤-٠٥");
  EXPECT_EQ(toArabicDigits("0123456789"), "٠١٢٣٤٥٦٧٨٩");
  EXPECT_EQ(toArabicDigits("بلا أرقام x"), "بلا أرقام x");
  EXPECT_EQ(toArabicDigits(""), "");
}

// A word that holds a Latin letter is a code the user typed: its digits stay as typed, so
// that "7B/2" reads whole; every other digit turns Arabic-Indic.
TEST(Text, ArabicDigitsLeaveTheWordsThatHoldALatinLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"لجنة Room 7B/2.", "لجنة Room 7B/2."},
      {"لجنة 12", "لجنة ١٢"},
      {"Room 12", "Room ١٢"}, // a number of its own beside a Latin word
      {"قاعة 5C/3 - 14", "قاعة 5C/3 - ١٤"},
      {"Bé9 9", "Bé9 ٩"},     // an accented Latin letter counts
      {"9×9 9÷3", "٩×٩ ٩÷٣"}, // the signs × and ÷ are no letters
      {"2024-05", "٢٠٢٤-٠٥"},
      {"  a1\tب2\n3 ", "  a1\tب٢\n٣ "}, // tabs and line breaks part words too
      {"", ""},
  };
  for (const auto& [typed, printed] : cases)
    EXPECT_EQ(toArabicDigitsOutsideLatinWords(typed), printed) << typed;
}

TEST(Text, AsciiLowerChangesOnlyAsciiCapitals) {
  EXPECT_EQ(asciiLower("Z_ANSWER_KEY.PNG"), "z_answer_key.png");
  EXPECT_EQ(asciiLower("ÄÖ مفتاح @[`{"), "ÄÖ مفتاح @[`{");
}

TEST(Text, LtrRunWrapsInIsolates) {
  EXPECT_EQ(ltrRun(""), "\xE2\x81\xA6\xE2\x81\xA9");
  EXPECT_EQ(ltrRun("3/20"), "\u20663/20\u2069");
}

TEST(Text, Utf16OrderPutsSupplementaryCharactersBeforeHighBmp) {
  // U+1F600 is D83D DE00 in UTF-16, which sorts before U+FF21 although its code point is larger.
  EXPECT_LT(compareUtf16("\U0001F600", "\uFF21"), 0);
  EXPECT_GT(compareUtf16("b", "a"), 0);
  EXPECT_LT(compareUtf16("ab", "abc"), 0);
  EXPECT_EQ(compareUtf16("أحمد", "أحمد"), 0);
  std::vector<std::string> names{"ي", "ا", "b", "A"};
  std::sort(names.begin(), names.end(), lessUtf16);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "ا", "ي"}));
}

TEST(Text, TextFormOfStoredValues) {
  using J = nlohmann::ordered_json;
  EXPECT_EQ(textForm(J()), "null");
  EXPECT_EQ(textForm(J(1)), "1");
  EXPECT_EQ(textForm(J(1.0)), "1.0");
  EXPECT_EQ(textForm(J(1.5)), "1.5");
  EXPECT_EQ(textForm(J(true)), "true");
  EXPECT_EQ(textForm(J("نص")), "نص");
}

TEST(Text, RoundingTakesHalvesAwayFromZero) {
  EXPECT_EQ(roundHalfAway(2.5), 3);
  EXPECT_EQ(roundHalfAway(-2.5), -3);
  EXPECT_EQ(roundHalfAway(0.49999999999999994), 0);
  EXPECT_EQ(roundHalfAway(-0.4), 0);
}

TEST(Text, RoundingPastTheIntegerRangeStopsAtItsEnds) {
  constexpr long long most = std::numeric_limits<long long>::max();
  constexpr long long least = std::numeric_limits<long long>::min();
  const struct {
    double value;
    long long rounded;
  } cases[] = {
      {12345678901234567890.0, most},
      {1e300, most},
      {std::numeric_limits<double>::infinity(), most},
      {-1e20, least},
      {0x1p63, most},
      {-0x1p63, least}, // -2^63 itself fits
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {9007199254740993.0, 9007199254740992LL},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundHalfAway(c.value), c.rounded) << c.value;
  EXPECT_EQ(wholeHalfAway(12345678901234567890.0), 12345678901234567890.0);
  EXPECT_EQ(wholeHalfAway(-2.5), -3.0);
}

TEST(AppLogger, PrefixesOnlyTheFirstLine) {
  std::vector<std::string> lines;
  AppLogger::setSink([&](std::string_view l) { lines.emplace_back(l); });
  AppLogger::error("a\nb");
  AppLogger::warning("x");
  AppLogger::setSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"[error] a", "b", "[warn] x"}));
}
