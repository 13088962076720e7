// A saved correction's label ("<folder> · <date time>") set into the program's sentences:
// the folder's name reads there as it reads alone and the date stands outside it, left to
// right, as FriBidi lays the sentence out.
#include "correction/session_label.h"

#include "core/bidi.h"
#include "support/bidi_oracle.h"

#include <gtest/gtest.h>

#include <string>

using namespace veskar;
using namespace veskar::testing;

namespace {

TEST(SessionLabel, TheFolderReadsAsAloneAndTheDateOutsideIt) {
  const std::string stamp = "2024-05-01 10:20";
  for (const std::string folder :
       {"Room (A) - قاعة", "نتائج (نهائي) v2", "الفترة الأولى", "Scans 7B/2.", "قاعة A-5 (الطابق 2)"}) {
    SCOPED_TRACE(folder);
    const std::string run = correction::sessionLabelRun(folder + " \u00b7 " + stamp);
    EXPECT_EQ(withoutBidiControls(run), folder + " \u00b7 " + stamp);
    // The chooser's subtitle and the deletion's question.
    for (const auto& [before, after] : {std::pair<std::string, std::string>{"", " — 3 أوراق، آخر تعديل"},
                                        std::pair<std::string, std::string>{"سيتم حذف «", "» و3 أوراق"}}) {
      const std::u32string line = bidiCodePoints(before + run + after);
      const std::u32string seen = bidiSeenFromLeft(line, BidiParagraph::rightToLeft);
      EXPECT_NE(seen.find(bidiSeenAlone(bidiCodePoints(folder))), std::u32string::npos) << bidiUtf8(seen);
      EXPECT_NE(seen.find(bidiCodePoints(stamp)), std::u32string::npos) << bidiUtf8(seen);
    }
  }
}

// A label not of the saved form (typed, or of older sessions) is one run as a whole.
TEST(SessionLabel, ALabelOfAnotherFormIsOneRun) {
  for (const std::string label : {"Room (A) · draft", "Room (A) - قاعة", "قاعة · 2024-05-01"})
    EXPECT_EQ(correction::sessionLabelRun(label), userRun(label)) << label;
}

} // namespace
