#include "store/file_name_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using veskar::store::fitFileName;
using veskar::store::formatBytes;
using veskar::store::kFileNameMaxBytes;
using veskar::store::sanitizeFileName;

TEST(SanitizeFileName, FollowsTheSchoolFolderRule) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a/b", "a_b"},
      {R"(<>:"/\|?*)", "_________"},
      {"tab\there\x01\x7f", "tab_here__"},
      {"  مدرسة   النور  ", "مدرسة النور"},
      {"a\u00a0\u3000b", "a b"}, // Unicode white space counts too
      {"...hidden", "hidden"},
      {"con", "_con"},
      {"CON.txt", "_CON.txt"},
      {"Com1", "_Com1"},
      {"lpt9.tar.gz", "_lpt9.tar.gz"},
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"console", "console"},
      {"nul.", "_nul"}, // the prefix comes before the trailing dot goes
      {"name. . .", "name"},
      {"", "untitled"},
      {"...", "untitled"},
      {"   ", "untitled"},
      {". .", "untitled"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sanitizeFileName(c.in), c.out) << c.in;
}

TEST(SanitizeFileName, CutsAtOneHundredUtf16Units) {
  EXPECT_EQ(sanitizeFileName(std::string(150, 'x')), std::string(100, 'x'));
  // Arabic letters are one unit each (two bytes in UTF-8).
  std::string arabic;
  for (int i = 0; i < 120; ++i)
    arabic += "ب";
  EXPECT_EQ(sanitizeFileName(arabic).size(), 200u);
  // A character outside the basic plane is two units and is never split.
  const std::string emoji = std::string(99, 'a') + "\U0001F600" + "b";
  EXPECT_EQ(sanitizeFileName(emoji), std::string(99, 'a'));
  // A cut that ends in a space drops the space, as Windows would.
  EXPECT_EQ(sanitizeFileName(std::string(99, 'a') + " bcd"), std::string(99, 'a'));
}

// n copies of a text.
std::string times(int n, std::string_view text) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += text;
  return out;
}

TEST(SanitizeFileName, StaysWithinTheFileSystemsBytesBetweenTwoLetters) {
  // 100 letters of three bytes each would be 300 bytes: cut at 255, between letters.
  const std::string han = times(100, "\u6F22");
  EXPECT_EQ(sanitizeFileName(han), times(85, "\u6F22"));
  // A letter with its two marks stays whole or goes whole: at 100 units and at 255 bytes.
  const std::string letter = "\u0628\u064E\u0651"; // 3 units, 6 bytes
  EXPECT_EQ(sanitizeFileName(times(99, "a") + letter), times(99, "a"));
  EXPECT_EQ(sanitizeFileName(times(97, "a") + letter), times(97, "a") + letter);
  EXPECT_EQ(sanitizeFileName(times(50, letter)), times(33, letter)) << "99 units";
}

TEST(FitFileName, KeepsTheTailAndCutsTheStemBetweenLetters) {
  const std::string arabic = times(200, "\u0639"); // 400 bytes
  struct Case {
    std::string stem, tail, expected;
  };
  for (const Case& c : std::vector<Case>{
           {"ورقة", ".jpg", "ورقة.jpg"},
           {arabic, "_p0001.jpg", times(122, "\u0639") + "_p0001.jpg"}, // 244 + 10 bytes
           {times(60, "\U0001F469\u200D\U0001F4BB"), " (2).png",
            times(22, "\U0001F469\u200D\U0001F4BB") + " (2).png"},
           {times(124, "\u0639") + " ." + arabic, ".json",
            times(124, "\u0639") + ".json"}, // the cut's end trimmed
       }) {
    const std::string name = fitFileName(c.stem, c.tail);
    EXPECT_EQ(name, c.expected) << c.stem.size();
    EXPECT_LE(name.size(), kFileNameMaxBytes);
  }
}

TEST(FormatBytes, UsesOneDecimalWithHalvesUpInsideIsolates) {
  const struct {
    long long in;
    std::string out;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1280, "1.3 KB"}, // exactly 1.25
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {1073741823, "1024.0 MB"},
      {1073741824, "1.0 GB"},
      {1310720, "1.3 MB"}, // exactly 1.25
      {2684354560LL, "2.5 GB"},
      {1099511627776LL, "1024.0 GB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatBytes(c.in), "\u2066" + c.out + "\u2069") << c.in;
}
