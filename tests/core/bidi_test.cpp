#include "core/bidi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veskar;

namespace {

// Writes the controls as <L> (U+2066), <F> (U+2068), <P> (U+2069), <R> (U+200F), <M> (U+200E),
// U+202D (<O>), U+202C (<D>) so that a failure shows where each one sits.
std::string bidiTestMarks(const std::string& text) {
  static const std::vector<std::pair<std::string, std::string>> marks{
      {"\u2066", "<L>"}, {"\u2068", "<F>"}, {"\u2069", "<P>"}, {"\u200F", "<R>"},
      {"\u200E", "<M>"}, {"\u202D", "<O>"}, {"\u202C", "<D>"}};
  std::string out = text;
  for (const auto& [from, to] : marks) {
    for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
      out.replace(at, from.size(), to);
  }
  return out;
}

} // namespace

TEST(Bidi, MixedNamesAreOneIsolateOfTheirOwnDirection) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const std::vector<Case> cases{
      // Nothing is isolated inside: a bracket pair, a Latin word's signs and a copy number
      // stay with the letters they stand beside when the name is alone.
      {"أحمد Smith-Jones (2)", "<F>أحمد Smith-Jones (2)<P>"},
      {"مسح (2).pdf", "<F>مسح (2).pdf<P>"},
      {"النتائج - الكل 2026-12-15T02-10-56.xlsx", "<F>النتائج - الكل 2026-12-15T02-10-56.xlsx<P>"},
      // A Latin-led name holding an Arabic word: its first letter gives the direction.
      {"Ali علي (12 x) - ب", "<F>Ali علي (12 x) - ب<P>"},
      {"كشف ١–٤", "<F>كشف ١–٤<P>"},
      {"كشف", "<F>كشف<P>"},
      // No Arabic letter: one left-to-right run, brackets and spaces included.
      {"student_template (2).xlsx", "<L>student_template (2).xlsx<P>"},
      {"", "<L><P>"},
      // An isolate that closes before the end is not the whole text: the whole is isolated,
      // the isolate inside stays one piece of it.
      {"\u2066Ali\u2069 علي", "<F><L>Ali<P> علي<P>"},
      // Names isolated one by one in a path: nothing is isolated across them, and a path of
      // isolated names and signs alone reads in the line's direction.
      {"\u2066Grade 3.\u2069 \u2066›\u2069 الشعبة", "<F><L>Grade 3.<P> <L>›<P> الشعبة<P>"},
      {"\u2066B-12.\u2069 \u2066›\u2069 \u2066Grade 3.\u2069", "<L>B-12.<P> <L>›<P> <L>Grade 3.<P>"},
  };
  for (const Case& c : cases) {
    const std::string shown = mixedRun(c.name);
    EXPECT_EQ(bidiTestMarks(shown), c.shown) << c.name;
    EXPECT_EQ(withoutBidiControls(shown), withoutBidiControls(c.name));
    // Isolating twice changes nothing: a name isolated by its caller keeps one isolate.
    EXPECT_EQ(mixedRun(shown), shown) << c.name;
  }
}

// Set into an Arabic sentence, a name with a Latin letter or a digit is isolated; Arabic
// words and signs alone are left byte for byte.
TEST(Bidi, ANameInASentenceIsIsolatedWhenItHoldsLatinLettersOrDigits) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Mr. Smith Jr.", "<L>Mr. Smith Jr.<P>"},
      {"الصف 3", "<F>الصف 3<P>"},
      {"١٢.", "<L>١٢.<P>"},
      {"الصف (أ).", "الصف (أ)."},
      {"", ""},
  };
  for (const auto& [name, shown] : cases)
    EXPECT_EQ(bidiTestMarks(userRun(name)), shown) << name;
}

TEST(Bidi, PathsReadLeftToRightWithTheirSeparatorsInFront) {
  EXPECT_EQ(bidiTestMarks(pathRun("/home/u/النتائج 1/a.xlsx")),
            "<L>/<L>home<P>/<L>u<P>/<F>النتائج 1<P>/<L>a.xlsx<P><P>");
  EXPECT_EQ(bidiTestMarks(pathRun("C:\\تقارير\\")), "<L><L>C:<P>\\<F>تقارير<P>\\<P>");
  EXPECT_EQ(bidiTestMarks(pathRun("//")), "<L>//<P>");
  for (const std::string path : {"/home/u/النتائج 1/a.xlsx", "C:\\تقارير\\", "relative/x", ""})
    EXPECT_EQ(withoutBidiControls(pathRun(path)), path);
}

TEST(Bidi, ParagraphMarksAndStrippingLeaveOtherBytesAlone) {
  EXPECT_EQ(bidiTestMarks(paragraph("/x تم")), "<R>/x تم");
  EXPECT_EQ(bidiTestMarks(paragraph("/x", false)), "<M>/x");
  EXPECT_EQ(bidiTestMarks(ltrRun("3/20")), "<L>3/20<P>");
  EXPECT_EQ(bidiTestMarks(autoRun("x")), "<F>x<P>");
  // Malformed bytes and the neighbours of the controls (U+2065, U+206A, U+200D) pass through.
  const std::string odd = "\xFF\xE2\x81\xA5\xE2\x81\xAA\xE2\x80\x8D\xC3";
  EXPECT_EQ(withoutBidiControls(odd), odd);
  EXPECT_EQ(withoutBidiControls(mixedRun(odd)), odd);
  EXPECT_EQ(withoutBidiControls("\u202Bأ\u202C\u200F"), "أ");
}

// A user's text set into the program's own Arabic words: isolated when it holds a Latin
// letter or a digit, as it is when it is of Arabic words alone; names joined by a
// separator are isolated one by one only where the scripts mix.
TEST(Bidi, UserTextsAreIsolatedOnlyWhereTheyNeedIt) {
  struct Case {
    std::string text, one, joined;
  };
  const std::vector<Case> cases{
      {"Mr. Smith Jr.", "<L>Mr. Smith Jr.<P>", "<L>Mr. Smith Jr.<P>"},
      {"2024-15", "<L>2024-15<P>", "<L>2024-15<P>"},
      {"محمد عبد الله", "محمد عبد الله", "محمد عبد الله"},
      {"", "", ""},
      {"Grade 3 · B", "<L>Grade 3 · B<P>", "<L>Grade 3 · B<P>"},
      {"الثالث · B-12.", "<F>الثالث · B-12.<P>", "الثالث · <L>B-12.<P>"},
      {"الأول · شعبة ٢", "<F>الأول · شعبة ٢<P>", "الأول · <F>شعبة ٢<P>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bidiTestMarks(userRun(c.text)), c.one) << c.text;
    EXPECT_EQ(bidiTestMarks(userRuns(c.text, " · ")), c.joined) << c.text;
    EXPECT_EQ(withoutBidiControls(userRuns(c.text, " · ")), c.text);
  }
}

// A typed number reads as typed even in Arabic-Indic digits, where an isolate alone would
// swap the parts around its sign; a number with an Arabic letter is a name like any other.
TEST(Bidi, TypedNumbersReadAsTyped) {
  EXPECT_EQ(bidiTestMarks(numberRun("٢٠٢٤-١٥")), "<L><O>٢٠٢٤-١٥<D><P>");
  EXPECT_EQ(bidiTestMarks(numberRun("S-12")), "<L><O>S-12<D><P>");
  EXPECT_EQ(bidiTestMarks(numberRun("ع-١٢")), "<F>ع-١٢<P>");
  EXPECT_EQ(numberRun(""), "");
  EXPECT_EQ(withoutBidiControls(numberRun("٢٠٢٤-١٥")), "٢٠٢٤-١٥");
}
