/*
 * Runs the start-up folder migration on throwaway trees and checks the folders, the preferences
 * flag and the log lines it leaves. Each test lays out an old tree through OldInstall, calls
 * start() and then reads the documents folder back. The preferences object lives as long as the
 * fixture, so a second start() sees whatever flag the first one managed to store. The once-only
 * and the try-again tests both depend on that.
 */
#include "store/app_directories.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

using namespace veskar::testing;

namespace fs = std::filesystem;
using namespace veskar::store;
using ::testing::HasSubstr;

namespace {

// The member order matters: the paths are built from tmp, and prefs is opened on support, so each
// must be declared after what it uses.
struct OldInstall {
  TempFolder tmp;
  fs::path support = tmp / "support";
  fs::path documents = tmp / "Documents";
  std::unique_ptr<PreferencesStore> prefs = PreferencesStore::open(support);

  // A new AppDirectories for each call stands for a new run of the program: only the disk and
  // prefs carry over from one start to the next.
  void start() {
    AppDirectories dirs;
    dirs.initialize({support, documents}, *prefs);
  }
  std::vector<std::string> tree() const { return listTree(documents); }
};

} // namespace

TEST(FolderMigration, AnOlderTreeGetsItsArabicNamesOnce) {
  OldInstall in;
  const fs::path old = in.documents / "Veskar";
  // The lower-case "schools/Exams" is a different folder from "Schools" on Linux, so neither of
  // its names may be translated.
  for (const char* folder : {"Schools/X/Students/Lists", "Schools/X/Students/Data", "Schools/X/Exams/Papers",
                             "Schools/X/Exams/Results", "Schools/X/Exams/Scans", "Schools/X/Reports",
                             "Schools/X/Exports", "Templates", "Backups", "Temp", "schools/Exams"})
    fs::create_directories(old / folder);
  writeText(old / "Schools" / "X" / "logo.png", "png");
  writeText(old / "Schools" / "X" / "Exams" / "Results" / "r.xlsx", "xlsx");
  // A user's own folders with old names, away from the tree positions, keep them.
  fs::create_directories(old / "Schools" / "X" / "Exams" / "Unit 1" / "Results");
  // "Data" is a school's name here, so it stays, while Students/Data is translated. The Exams
  // folder below it is still at a known position and is renamed, but Scans sits one level too
  // deep, under "Unit 2".
  fs::create_directories(old / "Schools" / "Data" / "Exams" / "Unit 2" / "Scans");
  fs::create_directories(old / "Templates" / "Data");

  in.start();

  EXPECT_FALSE(fs::exists(old));
  // The whole tree is compared in order, so a leftover old folder or an unexpected new one fails
  // the test too. ASCII names sort before Arabic ones.
  EXPECT_EQ(in.tree(), (std::vector<std::string>{
                           "فيسكار/",
                           "فيسكار/schools/",
                           "فيسكار/schools/Exams/",
                           "فيسكار/القوالب/",
                           "فيسكار/القوالب/Data/",
                           "فيسكار/المؤقتة/",
                           "فيسكار/المدارس/",
                           "فيسكار/المدارس/Data/",
                           "فيسكار/المدارس/Data/الاختبارات/",
                           "فيسكار/المدارس/Data/الاختبارات/Unit 2/",
                           "فيسكار/المدارس/Data/الاختبارات/Unit 2/Scans/",
                           "فيسكار/المدارس/X/",
                           "فيسكار/المدارس/X/logo.png",
                           "فيسكار/المدارس/X/الاختبارات/",
                           "فيسكار/المدارس/X/الاختبارات/Unit 1/",
                           "فيسكار/المدارس/X/الاختبارات/Unit 1/Results/",
                           "فيسكار/المدارس/X/الاختبارات/الأوراق/",
                           "فيسكار/المدارس/X/الاختبارات/المصححة/",
                           "فيسكار/المدارس/X/الاختبارات/النتائج/",
                           "فيسكار/المدارس/X/الاختبارات/النتائج/r.xlsx",
                           "فيسكار/المدارس/X/التقارير/",
                           "فيسكار/المدارس/X/الصادرات/",
                           "فيسكار/المدارس/X/الطلاب/",
                           "فيسكار/المدارس/X/الطلاب/البيانات/",
                           "فيسكار/المدارس/X/الطلاب/القوائم/",
                           "فيسكار/النسخ الاحتياطية/",
                       }));
  EXPECT_EQ(in.prefs->getBool("arabic_folders_migrated_v1"), true);

  // Once the flag is set, old names made later stay.
  fs::create_directories(in.documents / "فيسكار" / "Schools");
  // Taken after the new "Schools" folder is made, so an equal tree later means it was neither
  // renamed nor merged into the Arabic one.
  const auto before = in.tree();
  in.start();
  EXPECT_EQ(in.tree(), before);
}

TEST(FolderMigration, AnExistingArabicFolderTakesTheOldChildrenAndKeepsBothOnAClash) {
  OldInstall in;
  // The data folder already has its Arabic name, so only the merging of the folders inside it is
  // at work here.
  const fs::path data = in.documents / "فيسكار";
  writeText(data / "Templates" / "a.json", "old a");
  writeText(data / "Templates" / "same.json", "old same");
  writeText(data / "القوالب" / "same.json", "new same");
  writeText(data / "Backups" / "b.vskrbak", "b");
  // An empty target folder: the old children move in without any clash, and the old folder can go.
  fs::create_directories(data / "النسخ الاحتياطية");
  LogCapture log;

  in.start();

  EXPECT_EQ(readText(data / "القوالب" / "a.json"), "old a");
  EXPECT_EQ(readText(data / "القوالب" / "same.json"), "new same");
  EXPECT_EQ(readText(data / "Templates" / "same.json"), "old same"); // kept, not overwritten
  EXPECT_FALSE(fs::exists(data / "Templates" / "a.json"));
  EXPECT_EQ(readText(data / "النسخ الاحتياطية" / "b.vskrbak"), "b");
  EXPECT_FALSE(fs::exists(data / "Backups")); // emptied and removed
  // The single line is for same.json; merging Backups without a clash logs no line.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_THAT(log.lines[0], HasSubstr("[warn] Kept both"));
  // A clash does not count as a failure: the flag is set, so later starts will not try to merge
  // the kept file again.
  EXPECT_EQ(in.prefs->getBool("arabic_folders_migrated_v1"), true);
}

// Unlike the folders inside it, the data folder itself is not merged when both names exist.
TEST(FolderMigration, TheOldDataFolderIsLeftWhenTheNewOneExists) {
  OldInstall in;
  writeText(in.documents / "Veskar" / "Schools" / "old.txt", "old");
  fs::create_directories(in.documents / "فيسكار");
  in.start();
  EXPECT_EQ(readText(in.documents / "Veskar" / "Schools" / "old.txt"), "old");
  // Nothing in this test made this folder, so the start still builds the Arabic tree in the new
  // data folder.
  EXPECT_TRUE(fs::is_directory(in.documents / "فيسكار" / "المدارس"));
}

TEST(FolderMigration, AFailureIsSwallowedAndTriedAgainAtTheNextStart) {
  OldInstall in;
  fs::create_directories(in.documents / "Veskar" / "Schools");
  // The flag cannot be written while a folder stands where the store writes.
  fs::create_directories(in.support / PreferencesStore::kTemporaryFileName);
  LogCapture log;
  in.start();
  // The flag is absent rather than false, which is what makes the next start try again. That
  // start() returned at all shows the error was swallowed.
  EXPECT_EQ(in.prefs->getBool("arabic_folders_migrated_v1"), std::nullopt);
  EXPECT_THAT(log.lines.at(0), HasSubstr("Folder name migration failed"));

  fs::remove(in.support / PreferencesStore::kTemporaryFileName);
  // A fresh old name gives the second start something to rename, whatever the first one had
  // already moved before it failed.
  fs::create_directories(in.documents / "فيسكار" / "Temp");
  in.start();
  EXPECT_EQ(in.prefs->getBool("arabic_folders_migrated_v1"), true);
  EXPECT_FALSE(fs::exists(in.documents / "فيسكار" / "Temp"));
}
