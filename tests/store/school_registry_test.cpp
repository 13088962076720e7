/*
 * Checks how the list of schools is read from preferences, repaired from record keys and edited,
 * how those keys are read from box files, and how a school's profile and logo are stored. Record
 * keys begin with a school id, so ids found in the boxes can be compared with the registered ones
 * and a missing school adopted. DatabaseManager keeps static state, so both fixtures reset it
 * around their tests. Tests of adoption fill preferences and boxes first and then call
 * initialize(), because the comparison happens there.
 */
#include "core/app_logger.h"
#include "core/codec.h"
#include "store/app_directories.h"
#include "store/key/secure_key_storage.h"
#include "store/record/record_store.h"
#include "store/registry/box_key_scan.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_profile_service.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using namespace veskar::testing;

namespace fs = std::filesystem;
using namespace veskar;
using namespace veskar::store;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string A = "0a0a0a0a-1111-4111-8111-aaaaaaaaaaaa";
const std::string B = "0b0b0b0b-2222-4222-8222-bbbbbbbbbbbb";
const std::string C = "0c0c0c0c-3333-4333-8333-cccccccccccc";
const std::string X = "9f9f9f9f-4444-4444-8444-ffffffffffff";

// Two different times, so a creation time that was kept (kThen) can be told from one stamped
// during initialize() (kNow).
const DateTime kThen = *DateTime::parse("2025-01-02T03:04:05.678");
const DateTime kNow = *DateTime::parse("2026-12-14T10:00:00.000");

DatabaseModel school(const std::string& id, const std::string& name, std::int64_t color = 0xFF10B981) {
  return DatabaseModel{id, name, color, kThen};
}

struct Registry : ::testing::Test {
  TempFolder tmp;
  std::unique_ptr<PreferencesStore> prefs = PreferencesStore::open(tmp.path());
  // Record keys by box name, to be filled before initialize(); a name left out stands for a box
  // that does not exist.
  std::map<std::string, std::vector<std::string>> boxes;

  void SetUp() override { DatabaseManager::resetForTesting(); }
  // DatabaseManager goes on using the preferences it was given, so the reset comes before the
  // fixture destroys prefs.
  void TearDown() override { DatabaseManager::resetForTesting(); }

  void storeRegistry(const std::vector<DatabaseModel>& schools) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& s : schools)
      array.push_back(s.toJson());
    prefs->setString(DatabaseManager::kDatabasesKey, array.dump());
  }
  void initialize() {
    DatabaseManager::initialize(
        *prefs,
        [this](const std::string& box) -> std::optional<std::vector<std::string>> {
          const auto it = boxes.find(box);
          if (it == boxes.end()) return std::nullopt;
          return it->second;
        },
        kNow);
  }
  static std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const auto& s : DatabaseManager::getAllDatabases())
      result.push_back(s.id + "=" + s.name);
    return result;
  }
};

TEST(DatabaseModel, JsonKeepsItsOrderAndReadsStrictly) {
  const DatabaseModel model = school(A, "مدرسة النور", 0xFF2563EB);
  EXPECT_EQ(model.toJson().dump(), "{\"id\":\"" + A +
                                       "\",\"name\":\"مدرسة النور\",\"colorValue\":4280640491,"
                                       "\"createdAt\":\"2025-01-02T03:04:05.678\"}");
  EXPECT_EQ(DatabaseModel::fromJson(model.toJson()), model);

  // One defect per entry: colour as a string, colour as a float (refused although 1.0 is whole), a
  // date that does not parse, no name, and an array in place of the object.
  const char* bad[] = {
      R"({"id":"x","name":"n","colorValue":"4280640491","createdAt":"2025-01-02T03:04:05.678"})",
      R"({"id":"x","name":"n","colorValue":1.0,"createdAt":"2025-01-02T03:04:05.678"})",
      R"({"id":"x","name":"n","colorValue":1,"createdAt":"yesterday"})",
      R"({"id":"x","colorValue":1,"createdAt":"2025-01-02T03:04:05.678"})",
      R"(["x"])",
  };
  for (const char* text : bad)
    EXPECT_THROW(DatabaseModel::fromJson(nlohmann::ordered_json::parse(text)), DatabaseModelFormatError)
        << text;
}

// The id is the 36 characters before an underscore. What follows may be empty, but the underscore
// is required, and an upper-case prefix gives nullopt instead of being lowered.
TEST(DatabaseManager, SchoolIdIsTheLowerCaseUuidBeforeTheUnderscore) {
  EXPECT_EQ(DatabaseManager::schoolIdOfKey(A + "_student-1"), A);
  EXPECT_EQ(DatabaseManager::schoolIdOfKey(A + "_"), A);
  EXPECT_EQ(DatabaseManager::schoolIdOfKey(A), std::nullopt);
  EXPECT_EQ(DatabaseManager::schoolIdOfKey("0A0A0A0A-1111-4111-8111-aaaaaaaaaaaa_s"), std::nullopt);
  EXPECT_EQ(DatabaseManager::schoolIdOfKey("0a0a0a0a_1111-4111-8111-aaaaaaaaaaaa_s"), std::nullopt);
  EXPECT_EQ(DatabaseManager::schoolIdOfKey("settings"), std::nullopt);
}

TEST_F(Registry, NothingWorksBeforeInitialize) {
  storeRegistry({school(A, "a")});
  prefs->setString(DatabaseManager::kActiveDatabaseKey, A);
  EXPECT_TRUE(DatabaseManager::getAllDatabases().empty());
  EXPECT_EQ(DatabaseManager::getActiveDatabase(), std::nullopt);
  // Dropped without an exception: after initialize() the list holds A alone.
  DatabaseManager::addDatabase(school(B, "b"));
  initialize();
  EXPECT_THAT(names(), ElementsAre(A + "=a"));
}

TEST_F(Registry, FreshInstallationRegistersNothing) {
  initialize();
  EXPECT_TRUE(DatabaseManager::getAllDatabases().empty());
  EXPECT_FALSE(prefs->containsKey(DatabaseManager::kDatabasesKey));
  EXPECT_FALSE(prefs->containsKey(DatabaseManager::kActiveDatabaseKey));
}

TEST_F(Registry, RestoreAdoptsTheUnregisteredSchoolAndClearsTheFlag) {
  storeRegistry({school(A, "الأولى")});
  prefs->setString(DatabaseManager::kActiveDatabaseKey, A);
  // The flag makes initialize() compare the boxes with a registry that already has entries;
  // without it a filled list is left as it is.
  prefs->setBool(DatabaseManager::kRestorePendingKey, true);
  // B turns up in two boxes but is adopted once. A has a record of its own, so its entry is not
  // re-keyed.
  boxes["students"] = {A + "_s1", B + "_s1"};
  boxes["exams"] = {B + "_e1"};
  initialize();
  EXPECT_THAT(names(), ElementsAre(A + "=الأولى", B + "=مدرسة مستعادة"));
  const auto adopted = DatabaseManager::getAllDatabases()[1];
  EXPECT_EQ(adopted.colorValue, 0xFF2563EB);
  EXPECT_EQ(adopted.createdAt, kNow);
  EXPECT_EQ(DatabaseManager::getActiveDatabase()->id, A);
  EXPECT_FALSE(prefs->containsKey(DatabaseManager::kRestorePendingKey));
}

// X is registered but has no records, while B is the one id the boxes hold, so the two are taken
// for the same school: the entry gets B's id and keeps its name, colour and creation time, and no
// second entry is appended.
TEST_F(Registry, RegisteredSchoolWithoutRecordsIsRekeyedToTheOnlyFoundSchool) {
  storeRegistry({school(X, "مدرسة الأمل", 0xFF112233)});
  prefs->setBool(DatabaseManager::kRestorePendingKey, true);
  boxes["org_nodes"] = {B + "_n1"};
  initialize();
  ASSERT_EQ(DatabaseManager::getAllDatabases().size(), 1u);
  EXPECT_EQ(DatabaseManager::getAllDatabases()[0], school(B, "مدرسة الأمل", 0xFF112233));
}

TEST_F(Registry, SeveralUnregisteredSchoolsAreNumberedInIdOrderAndTheFirstIsActive) {
  boxes["committees"] = {C + "_c"};
  boxes["students"] = {B + "_s", A + "_s"};
  // This box is scanned too, but its second key has no UUID before the underscore. X's box below
  // is not scanned at all.
  boxes["classes_legacy"] = {C + "_x", "not-a-school_key"};
  boxes["unrelated_box"] = {X + "_y"};
  initialize();
  EXPECT_THAT(names(), ElementsAre(A + "=مدرسة مستعادة 1", B + "=مدرسة مستعادة 2", C + "=مدرسة مستعادة 3"));
  EXPECT_EQ(prefs->getString(DatabaseManager::kActiveDatabaseKey), A);
}

TEST_F(Registry, FilledRegistryWithoutRestoreIsLeftAlone) {
  storeRegistry({school(A, "a")});
  boxes["students"] = {B + "_s"};
  initialize();
  EXPECT_THAT(names(), ElementsAre(A + "=a"));
}

TEST(DatabaseManager, ReconcileGivesNoneWhenEveryFoundSchoolIsRegistered) {
  const std::vector<DatabaseModel> registered = {school(A, "a"), school(B, "b")};
  // Order and repetition of the found ids do not matter; nullopt means nothing has to change.
  EXPECT_EQ(DatabaseManager::reconcileSchools(registered, {B, A, A}, kNow), std::nullopt);
  EXPECT_EQ(DatabaseManager::reconcileSchools({}, {}, kNow), std::nullopt);
  // Two registered schools and one orphan: appended, nobody re-keyed.
  const auto two = DatabaseManager::reconcileSchools(registered, {C}, kNow);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->size(), 3u);
  EXPECT_EQ((*two)[2].name, "مدرسة مستعادة");
}

TEST_F(Registry, ActiveSchoolFallsBackToTheFirstAndNeedsAStoredId) {
  storeRegistry({school(A, "a"), school(B, "b")});
  initialize();
  // No active id is stored, and initialize() does not choose one for a filled registry, so the
  // fallback to the first school does not apply yet.
  EXPECT_EQ(DatabaseManager::getActiveDatabase(), std::nullopt);
  DatabaseManager::setActiveDatabase(B);
  EXPECT_EQ(DatabaseManager::getActiveDatabase()->id, B);
  DatabaseManager::setActiveDatabase(C); // removed school
  EXPECT_EQ(DatabaseManager::getActiveDatabase()->id, A);
}

TEST_F(Registry, AddingTheFirstSchoolMakesItActiveAndListenersHear) {
  initialize();
  int heard = 0;
  const int listener = DatabaseManager::addChangeListener([&] { ++heard; });
  DatabaseManager::addDatabase(school(A, "a"));
  EXPECT_EQ(prefs->getString(DatabaseManager::kActiveDatabaseKey), A);
  DatabaseManager::addDatabase(school(B, "b"));
  EXPECT_EQ(prefs->getString(DatabaseManager::kActiveDatabaseKey), A);
  DatabaseManager::updateDatabase(school(B, "b2"));
  DatabaseManager::updateDatabase(school(C, "c")); // not registered: nothing
  EXPECT_THAT(names(), ElementsAre(A + "=a", B + "=b2"));
  // Two additions and the update of B make 3; making A active along with its addition is not
  // counted separately.
  EXPECT_EQ(heard, 3);
  DatabaseManager::removeChangeListener(listener);
  DatabaseManager::setActiveDatabase(B);
  EXPECT_EQ(heard, 3);
}

TEST_F(Registry, UnreadableRegistryIsCopiedThenReplacedByTheAdoptedSchools) {
  std::vector<std::string> logged;
  AppLogger::setSink([&](std::string_view line) { logged.emplace_back(line); });
  // A's entry is well formed, but the string "red" as B's colour makes the whole list unreadable.
  // Nothing is salvaged from it, so A comes back below under a restored name instead of "a".
  const std::string stored = "[" + school(A, "a").toJson().dump() + R"(,{"id":")" + B +
                             R"(","name":"b","colorValue":"red","createdAt":"2025-01-02T03:04:05.678"}])";
  prefs->setString(DatabaseManager::kDatabasesKey, stored);
  prefs->setBool(DatabaseManager::kRestorePendingKey, true);
  boxes["students"] = {B + "_s", A + "_s", C + "_s"};
  initialize();
  // The sink refers to the local vector, so it is replaced before the first assertion that can
  // leave the test early.
  AppLogger::setSink({});

  EXPECT_EQ(prefs->getString(DatabaseManager::kUnreadableCopyKey), stored);
  ASSERT_FALSE(logged.empty());
  EXPECT_THAT(logged[0], HasSubstr("[error] "));
  EXPECT_THAT(names(), ElementsAre(A + "=مدرسة مستعادة 1", B + "=مدرسة مستعادة 2", C + "=مدرسة مستعادة 3"));
  EXPECT_EQ(DatabaseManager::getActiveDatabase()->id, A);
  EXPECT_FALSE(prefs->containsKey(DatabaseManager::kRestorePendingKey));

  DatabaseManager::addDatabase(school(X, "x"));
  EXPECT_EQ(names().back(), X + "=x");
  EXPECT_EQ(prefs->getString(DatabaseManager::kUnreadableCopyKey), stored);
}

TEST_F(Registry, UnreadableRegistryWithNoRecordsBecomesEmptyAndAcceptsASchool) {
  prefs->setString(DatabaseManager::kDatabasesKey, "{not json");
  initialize();
  EXPECT_EQ(prefs->getString(DatabaseManager::kUnreadableCopyKey), "{not json");
  EXPECT_EQ(prefs->getString(DatabaseManager::kDatabasesKey), "[]");
  DatabaseManager::addDatabase(school(C, "c"));
  EXPECT_THAT(names(), ElementsAre(C + "=c"));
  EXPECT_EQ(DatabaseManager::getActiveDatabase()->id, C);
}

TEST_F(Registry, AddingRefusesARegistryThatTurnedUnreadableAfterTheStart) {
  initialize();
  // Valid JSON, but its element is not an object. The repair belongs to initialize(), which has
  // already run, so addDatabase() must throw, keep the stored text and make a copy instead of
  // writing a list with C alone.
  prefs->setString(DatabaseManager::kDatabasesKey, "[1]");
  EXPECT_THROW(DatabaseManager::addDatabase(school(C, "c")), SchoolRegistryUnreadableError);
  EXPECT_EQ(prefs->getString(DatabaseManager::kDatabasesKey), "[1]");
  EXPECT_EQ(prefs->getString(DatabaseManager::kUnreadableCopyKey), "[1]");
}

void le32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A frame with a text key; `valueBytes` 0 makes a deletion frame. The checksum is
// not checked by the key reader, so zeros stand in for it.
std::string frame(const std::string& key, size_t valueBytes) {
  std::string body;
  body += '\x01';
  body += static_cast<char>(key.size());
  body += key;
  body += std::string(valueBytes, '\x5a');
  std::string out;
  // The length counts itself and the checksum: key "gone" with 32 value bytes gives 4 + (1 + 1 + 4
  // + 32) + 4 = 46.
  le32(out, static_cast<uint32_t>(4 + body.size() + 4));
  return out + body + std::string(4, '\0');
}

TEST(BoxKeyScan, ReadsLiveKeysInStoreOrderAndStopsAtATornTail) {
  TempFolder tmp;
  // The second B + "_2" replaces the first and the empty frame removes "gone", which leaves three
  // text keys. They come back sorted, not in the order written.
  std::string bytes = frame(B + "_2", 32) + frame("zeta", 48) + frame(A + "_1", 32) + frame("gone", 32) +
                      frame("gone", 0) + frame(B + "_2", 32);
  std::string intFrame;
  // Length, type byte, four-byte integer key, 32 value bytes and checksum make 45. The 36 bytes
  // appended last cover value and checksum together. The integer key is left out of the result.
  le32(intFrame, 4 + 1 + 4 + 32 + 4);
  intFrame += '\x00';
  le32(intFrame, 7);
  intFrame += std::string(36, '\x01');
  bytes += intFrame;
  // The length field says 46, but the frame is cut to 20 bytes; the keys read before it must still
  // be returned.
  bytes += frame("torn", 32).substr(0, 20);
  writeText(tmp / "students.hive", bytes);

  EXPECT_THAT(readBoxFileKeys(tmp / "students.hive"), ElementsAre(A + "_1", B + "_2", "zeta"));
  const auto source = boxFileKeySource(tmp.path());
  // The source finds the file by box name; a missing file gives nullopt, the answer the Registry
  // fixture imitates.
  EXPECT_EQ(source("students")->size(), 3u);
  EXPECT_EQ(source("exams"), std::nullopt);
  EXPECT_EQ(readText(tmp / "students.hive"), bytes); // only read
}

// A record store of its own, and the registry over preferences of its own.
struct Profile : ::testing::Test {
  TempFolder tmp;
  std::unique_ptr<PreferencesStore> prefs = PreferencesStore::open(tmp / "support");
  AppDirectories dirs;
  MemoryKeyStorage keys;
  std::unique_ptr<RecordStore> records;
  void SetUp() override {
    DatabaseManager::resetForTesting();
    // The directories come first because recordStorePath() is asked of them. The empty key source
    // below gives the registry nothing to adopt, so it starts without schools.
    dirs.initialize({tmp / "support", tmp / "Documents"}, *prefs);
    records = std::make_unique<RecordStore>(dirs.recordStorePath(), keys);
    records->initialize();
    DatabaseManager::initialize(*prefs, {}, kNow);
  }
  void TearDown() override {
    records->close();
    DatabaseManager::resetForTesting();
  }
  void storeProfile(const std::string& id, const nlohmann::ordered_json& json) {
    records->getSettingsBox()->put(SchoolProfileService::keyOf(id), json);
  }
};

TEST_F(Profile, NoStoredProfileGivesEmptyTexts) {
  // Neither an id without a record nor an empty id is an error. An absent logo path becomes null,
  // the other fields empty strings.
  EXPECT_EQ(SchoolProfileService::getProfile(*records, A, dirs), SchoolProfile{});
  EXPECT_EQ(SchoolProfileService::getProfile(*records, "", dirs), SchoolProfile{});
  EXPECT_EQ(SchoolProfile{}.toJson().dump(),
            R"({"ministryNumber":"","city":"","address":"","responsibleContact":"","logoPath":null})");
}

TEST_F(Profile, EachSchoolKeepsItsOwnProfileThroughAReopening) {
  StoredSchoolProfile nour;
  nour.schoolName = "مدرسة النور";
  nour.city = "القاهرة";
  nour.logoBase64 = base64Encode(Bytes{1, 2, 3});
  SchoolProfileService::save(*records, A, nour);
  EXPECT_EQ(records->getSettingsBox()->find("school_profile_" + A)->dump(),
            R"({"schoolName":"مدرسة النور","logoBase64":"AQID","ministryNumber":"","city":"القاهرة",)"
            R"("address":"","responsibleContact":""})");
  // The assignment below builds the new store before it destroys the old one, so the old one has
  // to be closed first.
  records->close();
  records = std::make_unique<RecordStore>(dirs.recordStorePath(), keys);
  records->initialize();
  EXPECT_EQ(SchoolProfileService::read(*records, A), nour);
  EXPECT_EQ(SchoolProfileService::read(*records, B), std::nullopt) << "another school has none";
  EXPECT_EQ(SchoolProfileService::getProfile(*records, B, dirs), SchoolProfile{});
  // Cleared: the record goes.
  SchoolProfileService::save(*records, A, StoredSchoolProfile{});
  EXPECT_FALSE(records->getSettingsBox()->contains(SchoolProfileService::keyOf(A)));
  EXPECT_EQ(SchoolProfileService::read(*records, A), std::nullopt);
}

TEST_F(Profile, DataUrlLogoIsWrittenToTheSchoolFolder) {
  // Holds a line ending, a zero and 0xFF, so a text-mode write or a string cut at the zero would
  // show.
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff};
  storeProfile(A, {{"schoolName", " مدرسة النور "},
                   {"logoBase64", "data:image/png;base64," + base64Encode(png)},
                   {"ministryNumber", " 123 "},
                   {"city", "القاهرة"}});
  // A is not registered here, so the folder name comes from the stored name with its outer spaces
  // removed.
  const auto profile = SchoolProfileService::getProfile(*records, A, dirs);
  const fs::path expected = dirs.getSchoolPath("مدرسة النور") / "logo.png";
  ASSERT_EQ(profile.logoPath, expected.string());
  const std::string written = readText(expected);
  EXPECT_EQ(Bytes(written.begin(), written.end()), png);
  EXPECT_EQ(profile.ministryNumber, "123");
  EXPECT_EQ(profile.city, "القاهرة");
  EXPECT_EQ(profile.address, "");
}

// The registry's name wins over the one stored with the profile: the logo follows a
// rename into the school's new folder.
TEST_F(Profile, TheLogoGoesToTheFolderOfTheRegisteredName) {
  DatabaseManager::addDatabase(school(A, "مدرسة النور الثانوية"));
  storeProfile(A, {{"schoolName", "مدرسة النور"}, {"logoBase64", base64Encode(Bytes{7, 8})}});
  const auto profile = SchoolProfileService::getProfile(*records, A, dirs);
  EXPECT_EQ(profile.logoPath, (dirs.getSchoolPath("مدرسة النور الثانوية") / "logo.png").string());
  EXPECT_FALSE(fs::exists(dirs.getSchoolPath("مدرسة النور")));
}

TEST_F(Profile, LogoIsLeftOutWhenItCannotBeWritten) {
  struct Case {
    const char* what;
    std::string name;
    std::string logo;
  };
  const Case cases[] = {
      {"not base64", "مدرسة", "data:image/png;base64,@@not base64@@"},
      {"no school name", "", base64Encode(Bytes{1, 2, 3})},
      {"nothing after the prefix", "مدرسة", "data:image/png;base64,"},
  };
  // The logo alone is dropped, without an exception, and the address still arrives. In the second
  // case the image decodes, but without a name there is no folder for it.
  for (const auto& c : cases) {
    storeProfile(A, {{"schoolName", c.name}, {"logoBase64", c.logo}, {"address", "شارع ١"}});
    const auto profile = SchoolProfileService::getProfile(*records, A, dirs);
    EXPECT_EQ(profile.logoPath, std::nullopt) << c.what;
    EXPECT_EQ(profile.address, "شارع ١") << c.what;
  }
}

} // namespace
