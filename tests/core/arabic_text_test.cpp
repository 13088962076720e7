/*
 * Checks the text folding, the edit distance and the word search that builds on both. Normalizing
 * brings spelling variants, marks and blanks to one form, so a query and a candidate can be
 * compared word by word. Distances are counted in UTF-16 code units, and a query word's length in
 * those units sets how many edits it tolerates.
 */
#include "core/arabic_text.h"
#include "core/fuzzy_query.h"

#include <gtest/gtest.h>

#include <string>

namespace veskar {
namespace {

// Folding can lengthen the text: the two bytes of İ become three, an i followed by a combining
// dot.
TEST(NormalizeArabic, FoldsVariantsMarksAndWhiteSpace) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"  أحمد   إبراهيم ", "احمد ابراهيم"},
      {"\t\nأحمد\u00A0\u00A0إبراهيم\u3000", "احمد ابراهيم"},
      {"مدرسةٌ", "مدرسه"},
      {"مصطفى", "مصطفي"},
      {"محـــمد", "محمد"},
      {"آمنة ٱلله", "امنه الله"},
      {"ABC", "abc"},
      {"ÀÉÎÕÜ Ÿ Ł Ž ß", "àéîõü ÿ ł ž ß"},
      {"ΑΒΓ ДЖЁ", "αβγ джё"},
      {"İ", "i\xCC\x87"},
      {"  a ـ  b ", "a b"},       // a dropped mark between blanks leaves one space
      {"\u064B\u0640\u0652", ""}, // only harakat and tatweel
      {"", ""},
      {"😀 أ", "😀 ا"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizeArabic(c.in), c.out) << c.in;
}

// Bytes that are not valid UTF-8 must survive folding unchanged, even while the blanks around them
// are trimmed. In UTF-16 a stray byte becomes 0xDC00 plus its value, so 0xFF gives 0xDCFF.
TEST(NormalizeArabic, KeepsMalformedBytesAndEncodedSurrogates) {
  const std::string lone = "\xED\xA0\x80"; // a lone high surrogate, as WTF-8
  EXPECT_EQ(normalizeArabic(" أ" + lone + "\xFF "), "ا" + lone + "\xFF");
  EXPECT_EQ(normalizeArabic("\xC3"), "\xC3"); // cut sequence at the end
  EXPECT_EQ(utf16Units(lone), std::u16string(1, char16_t(0xD800)));
  EXPECT_EQ(utf16Units("\xFF"), std::u16string(1, char16_t(0xDCFF)));
}

TEST(Levenshtein, CountsUtf16CodeUnits) {
  EXPECT_EQ(levenshtein("محمد", "محمود"), 1u);
  EXPECT_EQ(levenshtein("", "abc"), 3u);
  EXPECT_EQ(levenshtein("abc", ""), 3u);
  EXPECT_EQ(levenshtein("kitten", "sitting"), 3u);
  EXPECT_EQ(levenshtein("same", "same"), 0u);
  EXPECT_EQ(levenshtein("😀", "a"), 2u); // a surrogate pair is two units
}

// Each word meets every word, itself and the empty one included, in both orders and at limits 0 to
// 4. This pins the bounded check to the full distance, including where the two are equal.
TEST(Levenshtein, BoundedCheckAgreesWithTheDistance) {
  const char* const words[] = {"",     "a",     "ab",   "abc",  "kitten", "sitting",
                               "محمد", "محمود", "مخمد", "احمد", "😀x"};
  for (const char* a : words)
    for (const char* b : words)
      for (std::size_t limit = 0; limit < 5; ++limit)
        EXPECT_EQ(withinEditDistance(utf16Units(a), utf16Units(b), limit), levenshtein(a, b) <= limit)
            << a << " / " << b << " / " << limit;
}

TEST(FuzzyQuery, TokensAndTolerances) {
  const FuzzyQuery q("  أحمد   عبدالرحمن ");
  EXPECT_EQ(q.text(), "احمد عبدالرحمن");
  EXPECT_EQ(q.tokens(), (std::vector<std::string>{"احمد", "عبدالرحمن"}));
  // The first word has four units and allows one edit; the second has nine and allows two.
  EXPECT_EQ(q.tolerances(), (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(FuzzyQuery("").tokens().empty());
}

TEST(FuzzyQuery, MatchesTable) {
  // Every query word must find a match, but the words need not be adjacent: the first row passes
  // with another name between its two words.
  const struct {
    const char* query;
    const char* candidate;
    bool fuzzy, literal;
  } cases[] = {
      {"احمد علي", "أحمد محمد علي", true, true},
      {"احمد علي", "أحمد محمد", false, false},
      {"", "anything", true, true},
      {"\u064B\u0640", "anything", true, true}, // a query of marks only is empty
      {"abcdef", "abcxef", true, false},        // six units: one edit
      {"abcdef", "abxxef", false, false},       // six units: not two
      {"abcdefg", "abxxefg", true, false},      // seven units: two edits
      {"abcdefg", "axxxefg", false, false},     // seven units: not three
      {"1234", "12345", true, true},
      {"12346", "12345", true, false},
      {"ب", "أحمد ب", true, true},
      {"محمد", "ب", false, false},
      {"احمد", "م", true, true}, // a one-letter word is contained in any token holding it
      {"سعيد", "", false, false},
      {"سعيد", "😀 \xED\xA0\x80 \xFF", false, false},
  };
  for (const auto& c : cases) {
    const FuzzyQuery q(c.query);
    EXPECT_EQ(q.matches(c.candidate), c.fuzzy) << c.query << " / " << c.candidate;
    // The literal check is handed text that is already normalized, whereas matches is given the
    // candidate as typed.
    EXPECT_EQ(q.matchesLiteral(normalizeArabic(c.candidate)), c.literal) << c.query << " / " << c.candidate;
  }
}

} // namespace
} // namespace veskar
