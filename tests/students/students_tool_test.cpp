/*
 * Runs the students commands of the omrdev tool against a record store seeded with the fixture
 * school, and checks exit codes, printed JSON and stored effects. Each test gets a fresh temporary
 * folder holding the store and its keys. SetUp seeds it through the same tool, and later runs in
 * one test share that store, so the effects of one command are visible to the next.
 */
#include "core/bidi.h"
#include "support/fixture_school.h"
#include "support/omrdev_run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace veskar::testing {
namespace {

using Json = nlohmann::ordered_json;

// The controller's operations from the shell, over the fixture school.
class StudentsTool : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(
        runOmrdev({"store", "seed", "--hive", recordStore, "--keys", keys, fixtureSchoolFile().string()})
            .code,
        0);
  }
  // Puts the store, keys and school options before the caller's own words, so a test names just
  // what differs between commands.
  ToolRun run(const std::string& command, const std::vector<std::string>& more) {
    std::vector<std::string> words{"students", command, "--hive",   recordStore,
                                   "--keys",   keys,    "--school", kFixtureSchoolId};
    words.insert(words.end(), more.begin(), more.end());
    return runOmrdev(words);
  }

  // The folder stands first because members are initialised in declaration order and both paths
  // are built from it.
  TempFolder dir;
  std::string recordStore = (dir / "hive").string(), keys = (dir / "keys").string();
};

TEST_F(StudentsTool, ImportPrintsCountsAndTheStoredStudents) {
  const auto file =
      dir.write("in.json", R"([{"name":"أ","academicNumber":"55"},{"name":"ب","academicNumber":"56"},
    {"name":"ج","academicNumber":"55"},{"name":"د","academicNumber":"12345"}])");
  auto r = run("import", {"--node", fixtureId("class2a"), "--students", file.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const Json out = Json::parse(r.out);
  // Rows 1 and 2 are added. The third repeats 55 and the fourth asks for 12345, which the school
  // already uses, so 12 stored students become 14.
  EXPECT_EQ(out["result"], (Json{{"added", 2}, {"skipped", 2}}));
  EXPECT_EQ(out["students"].size(), 14u);

  r = run("import", {"--node", "nowhere", "--students", file.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("لا يمكن استيراد الطلاب — المجموعة nowhere غير موجودة"), std::string::npos);
}

// A refused operation still exits with 0: its result is null and the reason is a toast. An import
// into a missing node differs, exiting with 1 and writing to the error stream.
TEST_F(StudentsTool, RefusalsPrintTheirToasts) {
  auto r = run("add-node", {"--name", "x", "--parent", fixtureId("class1a")});
  ASSERT_EQ(r.code, 0) << r.err;
  Json out = Json::parse(r.out);
  EXPECT_TRUE(out["result"].is_null());
  // Captures out by reference, so each call reads the toasts of the run parsed last.
  const auto words = [&out] { return withoutBidiControls(out["toasts"][0]["message"].get<std::string>()); };
  ASSERT_EQ(out["toasts"].size(), 1u);
  EXPECT_EQ(out["toasts"][0]["kind"], "error");
  EXPECT_EQ(words(), "فصل لا يحتوي على مستويات فرعية");
  EXPECT_EQ(out["nodes"].size(), 8u);

  r = run("apply-structure", {"--template", "university"});
  out = Json::parse(r.out);
  EXPECT_EQ(out["toasts"][0]["message"],
            "لا يمكن تغيير عدد المستويات بعد إضافة بيانات — احذف المستويات أولاً");

  // Three of the 8 nodes go (the grade and what lies under it), and 9 of the 12 students with
  // them.
  r = run("delete-node", {"--node", fixtureId("grade1")});
  out = Json::parse(r.out);
  EXPECT_EQ(words(), "تم حذف صف");
  EXPECT_EQ(out["nodes"].size(), 5u);
  EXPECT_EQ(out["students"].size(), 3u);

  r = run("move", {"--student", fixtureId("st10"), "--to", fixtureId("home1")});
  out = Json::parse(r.out);
  EXPECT_EQ(words(), "تم نقل \"يوسف عبدالله\" إلى \"منازل\"");
  EXPECT_EQ(out["students"][fixtureId("st10")]["nodeId"], fixtureId("home1"));
}

} // namespace
} // namespace veskar::testing
