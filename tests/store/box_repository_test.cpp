/*
 * Checks how a repository of notes behaves on top of a real encrypted box file in a temporary
 * folder. Tests write through the repository, or straight into the box when they need a record the
 * repository itself would not produce. They then compare three views: what the repository returns,
 * which keys the box holds, and how long the file is. Record keys join a school and an id with an
 * underscore, and most tests check that an operation on one school leaves the others and
 * unreadable records alone.
 */
#include "record_store_test_support.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include "core/date_time.h"
#include "store/box/box_errors.h"

#include <gtest/gtest.h>

using namespace veskar::testing;

namespace veskar::store {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class BoxRepository : public ::testing::Test {
protected:
  void SetUp() override { recordStore.service->initialize(); }
  std::shared_ptr<Box> students() { return recordStore.service->getBox("students"); }
  // Lists keys in the box's stored order, not the order of writing, so the expected lists below
  // are sorted.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& k : students()->keys())
      out.push_back(k.toString());
    return out;
  }

  // Declaration order matters: the store is built from the folder's path and the repository from
  // the store's service, and destruction runs in reverse.
  TempFolder root;
  TestRecordStore recordStore{root.path()};
  NoteRepository repo{*recordStore.service};
};

TEST_F(BoxRepository, UndecodableRecordIsQuarantinedAndKept) {
  const Json broken = {{"name", "no id"}, {"nested", {{"a", Json::array({1, 2.5})}}}};
  students()->put("A_2", broken);
  students()->put("A_3", Json::array({1})); // not a map: logged and skipped, not quarantined
  repo.saveAll({{"A_1", "Huda"}, {"A_4", "Omar"}});

  LogCapture log;
  // One bad record must not hide the rest: the two good notes still come back, in key order.
  EXPECT_EQ(repo.getAll("A"), (std::vector<Note>{{"A_1", "Huda"}, {"A_4", "Omar"}}));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"[error] Quarantining unreadable \"students\" record (key=A_2)",
                                      "[error] Failed to read \"students\" record (key=A_3)"}));

  const auto quarantine = recordStore.service->getBox("students_quarantine");
  const auto entry = quarantine->get("A_2");
  ASSERT_TRUE(entry);
  // The JSON type keeps insertion order, so this checks the field order as stored.
  std::vector<std::string> order;
  for (const auto& [k, v] : entry->items())
    order.push_back(k);
  EXPECT_EQ(order, (std::vector<std::string>{"key", "error", "quarantinedAt", "data"}));
  EXPECT_EQ((*entry)["key"], "A_2");
  EXPECT_EQ((*entry)["error"], "missing \"id\"");
  const auto at = DateTime::parse((*entry)["quarantinedAt"].get<std::string>());
  ASSERT_TRUE(at);
  EXPECT_FALSE(at->isUtc);
  EXPECT_EQ((*entry)["data"], broken);
  EXPECT_EQ(students()->get("A_2"), broken);
  EXPECT_FALSE(quarantine->contains("A_3"));

  // Every later read quarantines it again, replacing the earlier entry.
  repo.getAll("A");
  EXPECT_EQ(quarantine->size(), 1u);
  EXPECT_EQ(QuarantineStore::quarantineBoxName("students"), "students_quarantine");
}

TEST_F(BoxRepository, SchoolsNeverSeeOrTouchEachOther) {
  // "ab" is a prefix of "abc": only the underscore separates the schools.
  repo.saveAll({{"ab_1", "x"}, {"abc_1", "y"}, {"ab_2", "z"}, {"a_1", "w"}});
  EXPECT_EQ(repo.getAll("ab"), (std::vector<Note>{{"ab_1", "x"}, {"ab_2", "z"}}));
  EXPECT_TRUE(repo.getAll("b").empty());

  repo.deleteAll("ab");
  // '_' (0x5F) sorts before 'b' (0x62), so "a_1" precedes "abc_1".
  EXPECT_EQ(keys(), (std::vector<std::string>{"a_1", "abc_1"}));

  // The box appends a frame for each deletion it writes, so an unchanged length shows that nothing
  // was written.
  const auto length = fs::file_size(root / "hive" / "students.hive");
  repo.deleteAll("ab"); // no key of the school: nothing written
  repo.remove("ab_9");
  EXPECT_EQ(fs::file_size(root / "hive" / "students.hive"), length);

  repo.remove("a_1");
  EXPECT_EQ(keys(), (std::vector<std::string>{"abc_1"}));
}

TEST_F(BoxRepository, ReplaceKeepsUndecodableRecordsAndOtherSchools) {
  repo.saveAll({{"A_1", "old"}, {"A_2", "gone"}, {"B_1", "other"}, {"AB_1", "other too"}});
  students()->put("A_x", Json{{"name", "no id"}});
  students()->put("A_y", Json("not a map"));
  const Json b = *students()->find("B_1");

  // Ids here are bare; the school prefix is added. A later item with the same id wins.
  repo.replaceForDatabase("A", {{"1", "new"}, {"3", "added"}, {"1", "newer"}});
  // A_2 is gone because the new list lacks it, while A_x and A_y stay because they cannot be
  // decoded. "AB_1" comes first since 'B' (0x42) sorts before '_' (0x5F).
  EXPECT_EQ(keys(), (std::vector<std::string>{"AB_1", "A_1", "A_3", "A_x", "A_y", "B_1"}));
  // The key carries the school, but the stored "id" stays bare.
  EXPECT_EQ(students()->get("A_1"), (Json{{"id", "1"}, {"name", "newer"}}));
  EXPECT_EQ(students()->get("B_1"), b);

  repo.replaceForDatabase("A", {});
  EXPECT_EQ(keys(), (std::vector<std::string>{"AB_1", "A_x", "A_y", "B_1"}));
}

// Saving a record as it is stored writes no frame, whichever way it is saved; among
// several, only the changed ones are written.
TEST_F(BoxRepository, ASaveOfAnUnchangedRecordWritesNothing) {
  repo.saveAll({{"A_1", "هدى"}, {"A_2", "Omar"}});
  repo.replaceForDatabase("B", {{"1", "x"}, {"2", "y"}});
  const auto length = fs::file_size(root / "hive" / "students.hive");
  repo.save({"A_1", "هدى"});
  repo.saveAll({{"A_2", "Omar"}, {"A_1", "هدى"}});
  repo.putAll({{"A_1", "هدى"}, {"A_2", "Omar"}});
  repo.replaceForDatabase("B", {{"1", "x"}, {"2", "y"}});
  EXPECT_EQ(fs::file_size(root / "hive" / "students.hive"), length);
  EXPECT_EQ(students()->supersededCount(), 0u);

  repo.saveAll({{"A_1", "هدى"}, {"A_2", "Omar Ali"}});
  repo.replaceForDatabase("B", {{"1", "x"}, {"2", "z"}});
  // One changed record in each batch, A_2 and B_2, gives two superseded frames.
  EXPECT_EQ(students()->supersededCount(), 2u);
  EXPECT_EQ(repo.getAll("A"), (std::vector<Note>{{"A_1", "هدى"}, {"A_2", "Omar Ali"}}));
  EXPECT_EQ(students()->get("B_2"), (Json{{"id", "2"}, {"name", "z"}}));
}

TEST_F(BoxRepository, WriteFailuresReachTheCallerAfterEarlierWrites) {
  const std::string tooLong(300, 'k'); // longer than a box key may be
  // The batch is not atomic: A_1 is stored before the refused key stops the loop, and A_3 is never
  // reached.
  EXPECT_THROW(repo.saveAll({{"A_1", "a"}, {tooLong, "b"}, {"A_3", "c"}}), BoxRefused);
  EXPECT_EQ(keys(), (std::vector<std::string>{"A_1"}));
}

TEST_F(BoxRepository, GetByIdDecodesOrReportsTheFailure) {
  repo.save({"A_1", "Huda"});
  students()->put("A_2", Json{{"name", "no id"}});
  EXPECT_EQ(repo.getById("A_1"), (Note{"A_1", "Huda"}));
  // An absent record gives an empty result, whereas one that cannot be decoded throws here instead
  // of being skipped as in getAll.
  EXPECT_EQ(repo.getById("A_9"), std::nullopt);
  EXPECT_THROW(repo.getById("A_2"), std::invalid_argument);
}

TEST_F(BoxRepository, ReadingABoxThatIsNotOpenIsLoggedAndThrown) {
  NoteRepository stages(*recordStore.service, "stages");
  LogCapture log;
  EXPECT_THROW(stages.getAll("A"), BoxNotOpen);
  // The failure is logged once for the whole read and still reaches the caller, so a closed box
  // cannot pass for a school without records.
  EXPECT_EQ(log.lines, std::vector<std::string>{"[error] Failed to read \"stages\" records for database A"});
}

} // namespace
} // namespace veskar::store
