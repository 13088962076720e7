/*
 * Checks how a count selects an Arabic plural form and how that form selects the wording of a
 * counted noun. Tables pair counts with expected results, and the loops run each row through
 * countedNoun, printing the count when a row fails. Counts of one and two are written without a
 * digit, so the words alone carry the number there. Grammatical case is a further argument that
 * callers may leave out.
 */
#include "core/arabic_count.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(ArabicCount, EachCountTakesItsForm) {
  struct Case {
    std::int64_t count;
    ArabicPluralForm form;
    const char* papers;
  };
  // Above two, the last two digits decide: 103 ends in 03 and takes few, while 111 ends in 11 and
  // takes many. 101 and 102 take other, so the one and two forms belong to those exact counts
  // alone.
  const Case cases[] = {
      {0, ArabicPluralForm::zero, "0 ورقة"},        {1, ArabicPluralForm::one, "ورقة واحدة"},
      {2, ArabicPluralForm::two, "ورقتان"},         {3, ArabicPluralForm::few, "3 أوراق"},
      {10, ArabicPluralForm::few, "10 أوراق"},      {11, ArabicPluralForm::many, "11 ورقة"},
      {99, ArabicPluralForm::many, "99 ورقة"},      {100, ArabicPluralForm::other, "100 ورقة"},
      {101, ArabicPluralForm::other, "101 ورقة"},   {102, ArabicPluralForm::other, "102 ورقة"},
      {103, ArabicPluralForm::few, "103 أوراق"},    {111, ArabicPluralForm::many, "111 ورقة"},
      {1000, ArabicPluralForm::other, "1000 ورقة"}, {2005, ArabicPluralForm::few, "2005 أوراق"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arabicPluralForm(c.count), c.form) << c.count;
    EXPECT_EQ(countedNoun(c.count, nouns::paper), c.papers) << c.count;
  }
}

TEST(ArabicCount, TheAccusativeIsUsedFromElevenToNinetyNineWhereANounHasOne) {
  // The fourth string is the plain singular, expected at 100, and the fifth is the accusative,
  // expected at 11.
  const ArabicNoun day{"يوم واحد", "يومان", "أيام", "يوم", "يومًا"};
  EXPECT_EQ(countedNoun(11, day), "11 يومًا");
  EXPECT_EQ(countedNoun(100, day), "100 يوم");
  EXPECT_EQ(countedNoun(1, nouns::klass), "صف واحد");
  EXPECT_EQ(countedNoun(4, nouns::student), "4 طلاب");
}

TEST(ArabicCount, NounsAndTheirAdjectivesAgreeWithTheCountInEitherCase) {
  struct Case {
    std::int64_t count;
    const ArabicNoun* noun;
    ArabicCase grammaticalCase;
    const char* text;
  };
  const auto nom = ArabicCase::nominative;
  const auto obl = ArabicCase::oblique;
  // The dual shows the case: two papers end in ان as nominative but in ين as oblique, and an
  // adjective changes along with its noun.
  const Case cases[] = {
      {1, &nouns::committee, nom, "لجنة واحدة"},
      {2, &nouns::committee, nom, "لجنتان"},
      {3, &nouns::committee, nom, "3 لجان"},
      {11, &nouns::committee, nom, "11 لجنة"},
      {2, &nouns::page, obl, "صفحتين"},
      {7, &nouns::page, obl, "7 صفحات"},
      {2, &nouns::paper, obl, "ورقتين"},
      {2, &nouns::paper, nom, "ورقتان"},
      {12, &nouns::student, nom, "12 طالبًا"},
      {112, &nouns::student, nom, "112 طالبًا"},
      {200, &nouns::student, obl, "200 طالب"},
      {0, &nouns::validStudent, nom, "0 طالب صالح"},
      {1, &nouns::validStudent, nom, "طالب صالح واحد"},
      {2, &nouns::validStudent, nom, "طالبان صالحان"},
      {4, &nouns::validStudent, nom, "4 طلاب صالحين"},
      {2, &nouns::correctedPaper, obl, "ورقتين مصحّحتين"},
      {3, &nouns::duplicatePaper, nom, "3 أوراق مكررة"},
      {1, &nouns::rejectedRow, nom, "صف مرفوض واحد"},
      {2, &nouns::seat, nom, "مقعدان"},
      {5, &nouns::item, nom, "5 عناصر"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(countedNoun(c.count, *c.noun, c.grammaticalCase), c.text) << c.count << " " << c.noun->singular;
}

} // namespace
} // namespace veskar
