/*
 * Checks the host's platform decisions as plain functions, with no window or process started. Each
 * test walks a table of inputs and expected results through one function: window geometry, text
 * conversion, argument collection, title bar choice and theme messages. The tests share no state,
 * so their order does not matter. Every failure message carries the row's name or its dpi, because
 * one loop covers the whole table.
 */
#include "host_platform.h"

#include <gtest/gtest.h>

namespace veskar::host {
namespace {

TEST(HostPlatform, TheWindowRectangleScalesWithTheMonitorAndTruncates) {
  struct Case {
    int dpi;
    WindowRect rect;
  };
  // 96 dpi is scale 1, so the other rows are the first one times dpi / 96. At 120 the factor is
  // 1.25: 1280 becomes 1600 and 10 becomes 12.5, which is cut to 12.
  const Case cases[] = {
      {96, {10, 10, 1280, 720}},
      {120, {12, 12, 1600, 900}}, // 12.5 truncated
      {144, {15, 15, 1920, 1080}},
      {192, {20, 20, 2560, 1440}},
  };
  for (const auto& c : cases) {
    const WindowRect r = windowRectForDpi(c.dpi);
    EXPECT_TRUE(r == c.rect) << c.dpi << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

TEST(HostPlatform, WideTextsBecomeUtf8OrNothingWhenBroken) {
  struct Case {
    const char* name;
    std::u16string wide;
    std::string utf8;
  };
  // One unpaired surrogate empties the whole result; the valid letters around it are not kept. In
  // the last row the second and third units form a good pair, yet the stray first one still spoils
  // the text.
  const Case cases[] = {
      {"empty", u"", ""},
      {"ascii", u"scan.pdf", "scan.pdf"},
      {"Arabic", u"\u0628 \u0627\u062e\u062a\u0628\u0627\u0631",
       "\u0628 \u0627\u062e\u062a\u0628\u0627\u0631"},
      {"two-byte and three-byte", u"\u00e9\u20ac", "\u00e9\u20ac"},
      {"surrogate pair", u"a\U0001F600b", "a\U0001F600b"},
      {"high surrogate alone", std::u16string(u"a") + char16_t(0xD83D) + u"b", ""},
      {"high surrogate at the end", std::u16string(u"ab") + char16_t(0xD83D), ""},
      {"low surrogate alone", std::u16string(u"a") + char16_t(0xDE00), ""},
      {"two high surrogates", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.name;
}

TEST(HostPlatform, ArgumentsAfterTheProgramNameArePassedInOrder) {
  struct Case {
    const char* name;
    std::vector<const char*> argv;
    std::vector<std::string> arguments;
  };
  // A broken argument becomes an empty text instead of being dropped, so those after it keep their
  // positions: "z" stays third. The first row covers an argument count of 0, where there is no
  // program name to skip.
  const Case cases[] = {
      {"none at all", {}, {}},
      {"program only", {"veskar"}, {}},
      {"two", {"veskar", "a", "\u0628"}, {"a", "\u0628"}},
      {"empty argument kept", {"veskar", "", "x"}, {"", "x"}},
      {"invalid byte", {"veskar", "ok", "\xff\xfe", "z"}, {"ok", "", "z"}},
      {"overlong form", {"veskar", "\xc0\xaf"}, {""}},
      {"cut sequence", {"veskar", "\xd8"}, {""}},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = c.argv;
    // As for main, a null pointer follows the last argument. The count passed below comes from the
    // row itself and so leaves it out.
    argv.push_back(nullptr);
    EXPECT_EQ(collectArguments(static_cast<int>(c.argv.size()), argv.data()), c.arguments) << c.name;
  }
}

TEST(HostPlatform, TheTitleBarFollowsTheStoredThemeValue) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> stored;
    TitleBarChoice choice;
  };
  // Only a stored 0 means dark; any other number counts as light, and no value leaves the title
  // bar alone.
  const Case cases[] = {
      {"0: apps use the dark theme", 0u, TitleBarChoice::dark},
      {"1: apps use the light theme", 1u, TitleBarChoice::light},
      {"another number", 7u, TitleBarChoice::light},
      {"missing or not a number", std::nullopt, TitleBarChoice::unchanged},
  };
  for (const auto& c : cases)
    EXPECT_EQ(titleBarChoice(c.stored), c.choice) << c.name;
}

TEST(HostPlatform, TheTitleBarIsChosenAgainWhenTheLightDarkSettingChanges) {
  struct Case {
    const char* name;
    ThemeMessage message;
    std::u16string_view setting;
    bool announces;
  };
  // The setting's name counts only for settingChanged and must match in full; a colour change
  // announces itself even with an empty name.
  const Case cases[] = {
      {"colourisation colour changed", ThemeMessage::colorizationChanged, u"", true},
      {"apps switched between light and dark", ThemeMessage::settingChanged, u"ImmersiveColorSet", true},
      {"another setting changed", ThemeMessage::settingChanged, u"Environment", false},
      {"a settings change naming nothing", ThemeMessage::settingChanged, u"", false},
      {"a name that only starts the same", ThemeMessage::settingChanged, u"ImmersiveColorSetX", false},
      {"any other message", ThemeMessage::other, u"ImmersiveColorSet", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(announcesThemeChange(c.message, c.setting), c.announces) << c.name;
}

} // namespace
} // namespace veskar::host
