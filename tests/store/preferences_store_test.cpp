/*
 * Checks that preferences keep their values and kinds on disk, that a failed write loses nothing,
 * and that a corrupt file is reset on request. Every change goes to the disk at once, through a
 * temporary file beside the real one. The tests use this in two ways: they reopen the folder to
 * see what was really written, and they put a folder under the temporary name to make writes fail.
 * Plain open() reports a corrupt file, while openPreferencesWithRepair() deletes it and starts
 * empty.
 */
#include "store/preferences_store.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

using namespace veskar::testing;

namespace fs = std::filesystem;
using namespace veskar::store;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(PreferencesStore, ValuesKeepTheirKindsAcrossReopening) {
  TempFolder tmp;
  {
    auto prefs = PreferencesStore::open(tmp.path());
    prefs->setString("user_data_root", "/data/مدرسة");
    prefs->setBool("data_restore_pending", true);
    prefs->setInt("terms_accepted_version", 1);
    // A whole number stored as a real: it must be written so that it comes back as a real and not
    // as the integer 1.
    prefs->setDouble("ratio", 1.0);
    prefs->setStringList("archived_exams", {"e1", "ب"});
    prefs->setStringList("empty_list", {});
  }
  auto prefs = PreferencesStore::open(tmp.path());
  EXPECT_EQ(prefs->getString("user_data_root"), "/data/مدرسة");
  EXPECT_EQ(prefs->getBool("data_restore_pending"), true);
  EXPECT_EQ(prefs->getInt("terms_accepted_version"), 1);
  EXPECT_EQ(prefs->getDouble("ratio"), 1.0);
  EXPECT_EQ(prefs->getStringList("archived_exams"), (std::vector<std::string>{"e1", "ب"}));
  // An empty list is a stored value and must not read as an absent one.
  EXPECT_EQ(prefs->getStringList("empty_list"), std::vector<std::string>{});

  // A value is read only as its own kind: a whole real is no integer and back.
  EXPECT_EQ(prefs->getInt("ratio"), std::nullopt);
  EXPECT_EQ(prefs->getDouble("terms_accepted_version"), std::nullopt);
  EXPECT_EQ(prefs->getString("data_restore_pending"), std::nullopt);
  EXPECT_EQ(prefs->getBool("terms_accepted_version"), std::nullopt);
  EXPECT_EQ(prefs->getStringList("user_data_root"), std::nullopt);
  EXPECT_EQ(prefs->getString("absent"), std::nullopt);

  prefs->remove("ratio");
  // Opened afresh from the disk, so the removal is seen in the file and not just in memory.
  EXPECT_FALSE(PreferencesStore::open(tmp.path())->containsKey("ratio"));
  prefs->clear();
  EXPECT_TRUE(PreferencesStore::open(tmp.path())->getKeys().empty());
}

TEST(PreferencesStore, WritesLeaveOnlyTheFinishedFile) {
  TempFolder tmp;
  auto prefs = PreferencesStore::open(tmp / "support");
  EXPECT_FALSE(fs::exists(tmp / "support")); // nothing is written by opening
  prefs->setInt("n", 2);
  // The folder is made by the first write, and no temporary file stays behind after it.
  EXPECT_THAT(listTree(tmp / "support"), ElementsAre("preferences.json"));
  EXPECT_EQ(nlohmann::json::parse(readText(tmp / "support" / "preferences.json")),
            nlohmann::json({{"n", 2}}));
}

TEST(PreferencesStore, ForeignValuesAreKeptButReadAsNone) {
  TempFolder tmp;
  writeText(tmp / "preferences.json", R"({"odd": {"a": null}, "mixed": ["a", 1], "k": "v"})");
  auto prefs = PreferencesStore::open(tmp.path());
  // One element that is not a text makes the whole list unreadable as a text list; the texts
  // beside it are not returned alone.
  EXPECT_EQ(prefs->getStringList("mixed"), std::nullopt);
  EXPECT_EQ(prefs->getString("odd"), std::nullopt);
  // A change to one key writes the whole file again, so the values the store cannot read must be
  // carried over, in their old order.
  prefs->setString("k", "w");
  auto again = PreferencesStore::open(tmp.path());
  EXPECT_THAT(again->getKeys(), ElementsAre("odd", "mixed", "k"));
}

TEST(PreferencesStore, UnparsableFilesAreFormatErrors) {
  // An empty file is an error, unlike a missing one, which opens as an empty store. Valid JSON
  // that is not an object is refused too, as is text after the closing brace.
  for (const char* text : {"{", "", "[1, 2]", "\"text\"", "{\"a\": 1} x"}) {
    TempFolder tmp;
    writeText(tmp / "preferences.json", text);
    EXPECT_THROW(PreferencesStore::open(tmp.path()), PreferencesFormatError) << text;
  }
}

TEST(PreferencesStore, AFailedWriteKeepsThePreviousValues) {
  TempFolder tmp;
  auto prefs = PreferencesStore::open(tmp.path());
  prefs->setInt("n", 1);
  // A folder where the temporary file must go makes every write fail.
  fs::create_directory(tmp / PreferencesStore::kTemporaryFileName);
  EXPECT_THROW(prefs->setInt("n", 2), PreferencesIoError);
  // The value in memory goes back to, or stays at, what the file holds, so the program does not
  // act on a value that was never stored.
  EXPECT_EQ(prefs->getInt("n"), 1);
  EXPECT_EQ(PreferencesStore::open(tmp.path())->getInt("n"), 1);
}

TEST(PreferencesRepair, ACorruptFileIsResetAndNothingElseIsTouched) {
  TempFolder tmp;
  writeText(tmp / "preferences.json", "{");
  writeText(tmp / "preferences.json.tmp", "{\"half");
  // Stands for the user's records next to the preferences; the repair must remove only its own two
  // files.
  writeText(tmp / "Veskar" / "hive" / "students.hive", "box bytes");
  LogCapture log;

  auto prefs = openPreferencesWithRepair(tmp.path());

  EXPECT_TRUE(prefs->getKeys().empty());
  EXPECT_EQ(readText(tmp / "preferences.json"), "{}\n"); // re-created empty
  EXPECT_FALSE(fs::exists(tmp / "preferences.json.tmp"));
  EXPECT_EQ(readText(tmp / "Veskar" / "hive" / "students.hive"), "box bytes");
  // One warning, then one line for each deleted file, the main file before the temporary one.
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_THAT(log.lines[0], StartsWith("[warn] "));
  EXPECT_THAT(log.lines[0], HasSubstr("record store is not affected"));
  EXPECT_EQ(log.lines[1], "Deleted corrupt prefs file: " + (tmp / "preferences.json").string());
  EXPECT_EQ(log.lines[2], "Deleted corrupt prefs file: " + (tmp / "preferences.json.tmp").string());

  prefs->setBool("arabic_folders_migrated_v1", true);
  // With a sound file the repairing call simply opens it, so the value written after the reset is
  // still there.
  EXPECT_EQ(openPreferencesWithRepair(tmp.path())->getBool("arabic_folders_migrated_v1"), true);
}

TEST(PreferencesRepair, OtherFailuresGoToTheCaller) {
  TempFolder tmp;
  // A folder in place of the file cannot be read: not a format error, no reset.
  fs::create_directories(tmp / "preferences.json" / "x");
  LogCapture log;
  // Only a format error leads to a reset. A read error may pass, and deleting on it could throw
  // away good values.
  EXPECT_THROW(openPreferencesWithRepair(tmp.path()), PreferencesIoError);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(fs::exists(tmp / "preferences.json" / "x"));
}

TEST(PreferencesRepair, AFileThatCannotBeDeletedStopsTheDeletingWithALogLine) {
  TempFolder tmp;
  // A non-empty folder under the temporary name cannot be deleted by a file delete;
  // the corrupt file itself goes, the reopened store is empty, and writes then fail.
  writeText(tmp / "preferences.json", "{");
  writeText(tmp / "preferences.json.tmp" / "x", "");
  LogCapture log;
  // The main file is deleted first and the temporary name then fails. The store reopens empty, but
  // writing the new empty file needs that same temporary name, so the write error reaches the
  // caller.
  EXPECT_THROW(openPreferencesWithRepair(tmp.path()), PreferencesIoError);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[1], "Deleted corrupt prefs file: " + (tmp / "preferences.json").string());
  // The failed delete is logged and not thrown; the exception above comes from the later write.
  EXPECT_THAT(log.lines[2], StartsWith("Could not delete corrupt prefs backing file: "));
}
