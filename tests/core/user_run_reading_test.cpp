// A user's text set into the program's Arabic sentences by userRun reads there exactly as
// it reads alone, judged by FriBidi over thousands of generated names of the shapes schools
// type: Arabic and Latin words, both kinds of digits, signs, spaces and bracket pairs.

#include "core/bidi.h"

#include "support/bidi_oracle.h"
#include "support/generated_names.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace veskar;
using namespace veskar::testing;

namespace {

// The program's sentences a name is set into: «» quotes, a name last before a period, a name
// first, a name before a number of the program's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSentences{{
    {"سيتم حذف «", "» نهائيًا."},
    {"تم نقل الطالب إلى ", "."},
    {"", " — 3 طلاب"},
    {"لا يمكن حذف ", " (12) الآن"},
}};

bool holdsLatinOrDigit(std::string_view text) {
  for (const char32_t c : bidiCodePoints(text))
    if ((c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
      return true;
  return false;
}

} // namespace

TEST(UserRunReading, GeneratedNamesReadInASentenceAsTheyReadAlone) {
  std::mt19937 random(20261217);
  int misread = 0;
  for (int n = 0; n < 4000; ++n) {
    const std::string name = generatedName(random);
    const auto& [before, after] = kSentences[static_cast<std::size_t>(n) % kSentences.size()];
    const std::string run = userRun(name);
    const std::u32string head = bidiCodePoints(before);
    const std::u32string line = head + bidiCodePoints(run) + bidiCodePoints(after);
    const std::optional<std::u32string> seen =
        bidiSeenPart(line, head.size(), bidiCodePoints(run).size(), BidiParagraph::rightToLeft);
    const std::u32string alone = bidiSeenAlone(bidiCodePoints(name));
    if (!seen || *seen != alone) {
      if (++misread <= 10)
        ADD_FAILURE() << "\"" << name << "\" reads alone as \"" << bidiUtf8(alone) << "\" but in \"" << before
                      << "…" << after << "\" as \"" << (seen ? bidiUtf8(*seen) : "(split)") << "\"";
    }
    EXPECT_EQ(withoutBidiControls(run), name);
    // Arabic words and signs alone read the same in an Arabic sentence: given as they are.
    if (!holdsLatinOrDigit(name)) {
      EXPECT_EQ(run, name);
    }
  }
  EXPECT_EQ(misread, 0);
}

// The shapes schools type most, read the same way one by one: a failure names the shape.
TEST(UserRunReading, MixedShapesReadInASentenceAsTheyReadAlone) {
  for (const std::string name :
       {"سلمى Brown-Lee (3)", "صورة (3).png", "ثانوية St. Anne's (Boys).", "الوحدة الثانية Unit 4 (Algebra)",
        "الدرس Lesson (5)", "صفحة [3] - C.png", "Omar عمر (4)", "Chemistry (Hon.) 2025.", "قاعة Lab 5C/1.",
        "فصل C (4)", "11-C", "كيمياء Chemistry (Hon)", "٩٨٧٦٥٤٣٢١", "الفصل (ج).",
        "Prof. Sami R. Nour, MSc."}) {
    const std::u32string head = bidiCodePoints("سيتم حذف «");
    const std::u32string run = bidiCodePoints(userRun(name));
    const std::u32string line = head + run + bidiCodePoints("» نهائيًا.");
    const auto seen = bidiSeenPart(line, head.size(), run.size(), BidiParagraph::rightToLeft);
    ASSERT_TRUE(seen.has_value()) << name;
    EXPECT_EQ(bidiUtf8(*seen), bidiUtf8(bidiSeenAlone(bidiCodePoints(name)))) << name;
  }
}
