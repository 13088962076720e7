/*
 * Checks naming, registering and renaming a school against real folders in a temporary place.
 * schoolNameProblem() judges a name, registerNewSchool() stores an entry and makes its folders,
 * and renameSchool() moves the folder and changes the entry; a refusal comes back as a change with
 * ok() false and an error text. Registry and disk have to agree, so the tests of both calls look
 * at the two together, also after a refusal. AppDirectories turns a school's name into its folder
 * path, and DatabaseManager is static, so the fixture resets it around its tests.
 */
#include "core/regex.h"
#include "store/app_directories.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace veskar;
using namespace veskar::store;
using namespace veskar::testing;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const DateTime kWhen = *DateTime::parse("2026-12-15T08:30:00.000");

// An installation in a temporary folder with the registry open and empty.
struct SchoolSetup : ::testing::Test {
  TempFolder tmp;
  std::unique_ptr<PreferencesStore> prefs = PreferencesStore::open(tmp / "support");
  AppDirectories dirs;

  void SetUp() override {
    DatabaseManager::resetForTesting();
    dirs.initialize({tmp / "support", tmp / "Documents"}, *prefs);
    DatabaseManager::initialize(*prefs, {}, kWhen);
  }
  void TearDown() override { DatabaseManager::resetForTesting(); }

  DatabaseModel add(const std::string& name) {
    const auto change = registerNewSchool(name, 0xFF059669, dirs, kWhen);
    EXPECT_TRUE(change.ok()) << change.error;
    // EXPECT_TRUE does not stop a failed test, so value_or() gives an empty school instead of
    // reading an empty optional.
    return change.school.value_or(DatabaseModel{});
  }
};

TEST_F(SchoolSetup, NamesAreCheckedAgainstLengthFolderRulesAndTheOtherSchools) {
  const std::vector<DatabaseModel> others = {{"id-1", "مدرسة النور", 0, kWhen},
                                             {"id-2", "Alfajr School", 0, kWhen}};
  // The limit is 100 UTF-16 units, and exactly 100 passes. The row with the four-byte character
  // has 100 characters but counts 50 + 2 + 49 = 101, since that character takes a surrogate pair.
  const std::string hundred(100, 'x');
  struct Case {
    std::string name;
    const char* problem; // part of the message, or nullptr when the name is fine
  };
  for (const auto& c : std::vector<Case>{
           {"", "اكتب اسم المدرسة"},
           {hundred, nullptr},
           {hundred + "x", "طويل"},
           {std::string(50, 'x') + "\xF0\x9F\x98\x80" + std::string(49, 'x'), "طويل"}, // 101 UTF-16 units
           // Names the folder rules change are kept; their folders take the safe form.
           {"مدرسة/النور", nullptr},
           {"CON", nullptr},
           {"com3.school", nullptr},
           {".مدرسة", nullptr},
           {"مدرسة.", nullptr},
           {"مدرسة?", nullptr},
           {"Alfajr School.", "أخرى بهذا الاسم"}, // its folder would be the other school's
           {"مدرسة  النور", "أخرى بهذا الاسم"},   // its folder would be the other school's
           {"مدرسة النور", "أخرى بهذا الاسم"},
           {"ALFAJR SCHOOL", "أخرى بهذا الاسم"}, // one folder on Windows
           {"مدرسة النور الثانوية", nullptr},
       }) {
    const auto problem = schoolNameProblem(c.name, others);
    if (c.problem == nullptr) {
      EXPECT_FALSE(problem.has_value()) << c.name << ": " << problem.value_or("");
    } else {
      ASSERT_TRUE(problem.has_value()) << c.name;
      EXPECT_THAT(*problem, HasSubstr(c.problem)) << c.name;
    }
  }
  // Given its own id, a school is left out of the comparison; otherwise keeping a name unchanged
  // would be refused as a duplicate.
  EXPECT_FALSE(schoolNameProblem("مدرسة النور", others, "id-1")) << "its own name";
  // Outer white space goes and an inner run, tabs included, becomes one space. White space alone
  // becomes empty, which the name check refuses.
  EXPECT_EQ(normalizedSchoolName("  مدرسة \t  النور\n"), "مدرسة النور");
  EXPECT_EQ(normalizedSchoolName(" \t "), "");
}

TEST_F(SchoolSetup, TheFirstSchoolIsRegisteredActiveWithItsFolders) {
  const auto change = registerNewSchool("  مدرسة   النور ", 0xFF7C3AED, dirs, kWhen);
  ASSERT_TRUE(change.ok()) << change.error;
  const DatabaseModel& school = *change.school;
  // A version 4 UUID: the third group begins with 4, the fourth with 8, 9, a or b. The letters
  // must be lower case, because DatabaseManager::schoolIdOfKey() finds no school in a key with an
  // upper-case id.
  EXPECT_TRUE(std::regex_match(
      school.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << school.id;
  EXPECT_EQ(school.name, "مدرسة النور");
  EXPECT_EQ(school.colorValue, 0xFF7C3AED);
  EXPECT_EQ(school.createdAt, kWhen);
  EXPECT_EQ(DatabaseManager::getAllDatabases(), std::vector<DatabaseModel>{school});
  EXPECT_EQ(DatabaseManager::getActiveDatabase(), school);
  EXPECT_TRUE(fs::is_directory(dirs.getStudentListsPath("مدرسة النور")));
  EXPECT_TRUE(fs::is_directory(dirs.getExamScansPath("مدرسة النور")));

  const DatabaseModel second = add("مدرسة الفجر");
  EXPECT_NE(second.id, school.id);
  EXPECT_EQ(DatabaseManager::getActiveDatabase(), school) << "a second school does not take over";
  const auto refused = registerNewSchool("مدرسة الفجر", 0xFF2563EB, dirs, kWhen);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(DatabaseManager::getAllDatabases().size(), 2u);
}

TEST_F(SchoolSetup, ANameTheFolderRulesChangeKeepsItsOwnTextAndItsFolderIsSafe) {
  struct Case {
    const char* name;
    const char* folder;
  };
  for (const Case& c : std::vector<Case>{{"St. Mary's (Girls).", "St. Mary's (Girls)"},
                                         {"مدرسة/النور ", "مدرسة_النور"},
                                         {"AUX", "_AUX"},
                                         {"..الأمل", "الأمل"}}) {
    // A case needs an empty registry, so the list is removed at the end of the previous pass and
    // the manager opened anew. The loop does not remove the stored active id, yet the new school
    // has to come out as the active one.
    DatabaseManager::resetForTesting();
    DatabaseManager::initialize(*prefs, {}, kWhen);
    const auto change = registerNewSchool(c.name, 0xFF2563EB, dirs, kWhen);
    ASSERT_TRUE(change.ok()) << c.name << ": " << change.error;
    // The entry keeps its dots and slashes and has just its white space normalised; the safe form,
    // such as "_AUX" for "AUX", is for the folder.
    EXPECT_EQ(change.school->name, normalizedSchoolName(c.name));
    EXPECT_EQ(DatabaseManager::getActiveDatabase(), change.school);
    EXPECT_EQ(dirs.getSchoolPath(change.school->name), dirs.schoolsPath() / fs::u8path(c.folder));
    EXPECT_TRUE(fs::is_directory(dirs.getExamScansPath(change.school->name))) << c.name;
    fs::remove_all(dirs.schoolsPath());
    prefs->remove(DatabaseManager::kDatabasesKey);
  }
}

TEST_F(SchoolSetup, FoldersThatCannotBeMadeLeaveNoSchoolBehind) {
  // A file where the schools folder should be: no folder can be made under it.
  fs::remove_all(dirs.schoolsPath());
  writeText(dirs.schoolsPath(), "not a folder");
  // Registration must not leave half a school: without folders, neither an entry nor an active id
  // may remain.
  const auto change = registerNewSchool("مدرسة النور", 0xFF2563EB, dirs, kWhen);
  EXPECT_FALSE(change.ok());
  EXPECT_THAT(change.error, HasSubstr("تعذّر إنشاء مجلدات المدرسة"));
  EXPECT_TRUE(DatabaseManager::getAllDatabases().empty());
  EXPECT_FALSE(DatabaseManager::getActiveDatabase().has_value());
  EXPECT_FALSE(prefs->containsKey(DatabaseManager::kActiveDatabaseKey));
}

TEST_F(SchoolSetup, RenameMovesTheFolderWithEverythingInIt) {
  const DatabaseModel school = add("مدرسة النور");
  // This file tells a moved folder from a newly made one, which would not contain it.
  writeText(dirs.getExamPapersPath("مدرسة النور") / "ورقة.pdf", "pdf");
  const auto change = renameSchool(school.id, " مدرسة النور الجديدة ", dirs);
  ASSERT_TRUE(change.ok()) << change.error;
  EXPECT_EQ(change.school->name, "مدرسة النور الجديدة");
  EXPECT_EQ(change.school->colorValue, school.colorValue);
  EXPECT_EQ(change.school->createdAt, school.createdAt);
  EXPECT_EQ(DatabaseManager::getAllDatabases(), std::vector<DatabaseModel>{*change.school});
  EXPECT_FALSE(fs::exists(dirs.getSchoolPath("مدرسة النور")));
  EXPECT_EQ(readText(dirs.getExamPapersPath("مدرسة النور الجديدة") / "ورقة.pdf"), "pdf");
}

TEST_F(SchoolSetup, ARestoredSchoolWithoutFoldersCanBeRenamed) {
  // Written straight into the preferences after initialize(), so the entry exists but no folder
  // was made for it. The rename has nothing to move and creates the folders under the new name.
  prefs->setString(DatabaseManager::kDatabasesKey,
                   "[{\"id\":\"0a0a0a0a-1111-4111-8111-aaaaaaaaaaaa\",\"name\":\"مدرسة مستعادة\","
                   "\"colorValue\":4280640491,\"createdAt\":\"2026-01-01T00:00:00.000\"}]");
  const auto change = renameSchool("0a0a0a0a-1111-4111-8111-aaaaaaaaaaaa", "مدرسة الأمل", dirs);
  ASSERT_TRUE(change.ok()) << change.error;
  EXPECT_EQ(DatabaseManager::getAllDatabases().at(0).name, "مدرسة الأمل");
  EXPECT_TRUE(fs::is_directory(dirs.getReportsPath("مدرسة الأمل")));
}

TEST_F(SchoolSetup, ARefusedRenameChangesNothing) {
  const DatabaseModel school = add("مدرسة النور");
  const DatabaseModel other = add("مدرسة الفجر");
  writeText(dirs.getSchoolPath("مدرسة النور") / "logo.png", "png");
  const std::string registryBefore = *prefs->getString(DatabaseManager::kDatabasesKey);

  // A folder of the new name that belongs to no registered school.
  fs::create_directories(dirs.getSchoolPath("مدرسة قديمة"));
  // No registered school has this name; the refusal comes from the folder on disk, which the
  // rename must not take over.
  auto change = renameSchool(school.id, "مدرسة قديمة", dirs);
  EXPECT_FALSE(change.ok());
  EXPECT_THAT(change.error, HasSubstr("يوجد مجلد بهذا الاسم"));

  // A folder in use: the rename itself fails.
  dirs.setFolderRenamerForTesting(
      [](const fs::path&, const fs::path&) { return std::error_code(EBUSY, std::generic_category()); });
  // The replaced renamer reports EBUSY and touches nothing, which leads to the message about
  // another program.
  change = renameSchool(school.id, "مدرسة الأمل", dirs);
  EXPECT_FALSE(change.ok());
  EXPECT_THAT(change.error, HasSubstr("مفتوحًا في برنامج آخر"));
  // The real renamer is back before the next refusal, so that one cannot be caused by EBUSY.
  dirs.setFolderRenamerForTesting(renameNoReplace);

  // Another school's name.
  change = renameSchool(school.id, "مدرسة الفجر", dirs);
  EXPECT_FALSE(change.ok());

  EXPECT_EQ(*prefs->getString(DatabaseManager::kDatabasesKey), registryBefore);
  EXPECT_EQ(DatabaseManager::getActiveDatabase(), school);
  EXPECT_EQ(readText(dirs.getSchoolPath("مدرسة النور") / "logo.png"), "png");
  EXPECT_FALSE(fs::exists(dirs.getSchoolPath("مدرسة الأمل")));
  // Still empty, so the first refused rename moved nothing into it.
  EXPECT_TRUE(fs::is_empty(dirs.getSchoolPath("مدرسة قديمة")));
  EXPECT_TRUE(fs::is_directory(dirs.getSchoolPath(other.name)));
}

TEST_F(SchoolSetup, AFolderTheSystemWillNotRenameIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the super-user";
  const DatabaseModel school = add("مدرسة النور");
  // Renaming an entry needs write permission on the folder that holds it, so taking it from the
  // parent makes the real rename fail.
  fs::permissions(dirs.schoolsPath(), fs::perms::owner_write, fs::perm_options::remove);
  const auto change = renameSchool(school.id, "مدرسة الأمل", dirs);
  // Given back before the checks, since removing anything inside this folder needs it too.
  fs::permissions(dirs.schoolsPath(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(change.ok());
  EXPECT_EQ(DatabaseManager::getAllDatabases().at(0).name, "مدرسة النور");
  EXPECT_TRUE(fs::is_directory(dirs.getSchoolPath("مدرسة النور")));
}

} // namespace
