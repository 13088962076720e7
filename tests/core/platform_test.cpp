#include "core/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace veskar::platform {
namespace {
namespace fs = std::filesystem;

class PlatformFiles : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("veskar_platform_" + std::to_string(processId()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

TEST_F(PlatformFiles, AFileIsReplacedWholeOrLeftAsItWas) {
  const fs::path file = dir_ / "prefs.json";
  replaceFileDurably(file, "first", dir_ / "prefs.tmp");
  EXPECT_EQ(contents(file), "first");
  // A leftover temporary of an earlier stop is replaced, not appended to.
  std::ofstream(dir_ / "prefs.tmp") << "leftover";
  replaceFileDurably(file, "second", dir_ / "prefs.tmp");
  EXPECT_EQ(contents(file), "second");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.tmp"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The rename cannot happen (a folder holds the name): the old file is untouched and
  // no temporary is left.
  fs::create_directories(dir_ / "taken" / "inner");
  EXPECT_THROW(replaceFileDurably(dir_ / "taken", "third", dir_ / "taken.tmp"), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(dir_ / "taken.tmp"));
  EXPECT_EQ(contents(file), "second");
}

TEST_F(PlatformFiles, AppendingKeepsWhatIsThere) {
  const fs::path file = dir_ / "crash.log";
  for (const char* line : {"one\n", "two\n"}) {
    OutputFile out(file, OutputFile::Mode::append);
    out.write(line);
    out.sync();
  }
  EXPECT_EQ(contents(file), "one\ntwo\n");
  EXPECT_THROW(OutputFile(file, OutputFile::Mode::createNew), fs::filesystem_error);
}

TEST_F(PlatformFiles, UniqueFoldersAreNewAndOwnFoldersAreNotLinks) {
  std::set<fs::path> made;
  for (int i = 0; i < 20; ++i) {
    const auto folder = makeUniqueFolder(dir_, "preview_");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->filename().string().rfind("preview_", 0), 0u);
    EXPECT_TRUE(isOwnFolder(*folder));
    made.insert(*folder);
  }
  EXPECT_EQ(made.size(), 20u);
  EXPECT_FALSE(makeUniqueFolder(dir_ / "missing", "preview_"));

  fs::create_directory_symlink(*made.begin(), dir_ / "preview_link");
  EXPECT_FALSE(isOwnFolder(dir_ / "preview_link"));
  std::ofstream(dir_ / "preview_file") << "x";
  EXPECT_FALSE(isOwnFolder(dir_ / "preview_file"));
  EXPECT_FALSE(isOwnFolder(dir_ / "nothing"));
}

TEST(PlatformTime, CalendarFieldsOfAKnownMoment) {
  const std::tm utc = utcFields(1'700'000'000); // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(utc.tm_year + 1900, 2023);
  EXPECT_EQ(utc.tm_mon + 1, 11);
  EXPECT_EQ(utc.tm_mday, 14);
  EXPECT_EQ(utc.tm_hour, 22);
  EXPECT_EQ(utc.tm_min, 13);
  EXPECT_EQ(utc.tm_sec, 20);
  const std::tm local = localFields(1'700'000'000);
  EXPECT_EQ(local.tm_min % 15, utc.tm_min % 15); // every time zone is a quarter hour apart
}

} // namespace
} // namespace veskar::platform
