/*
 * Runs the JSON import and the backup reminder against a store on disk in a temporary folder. The
 * import tests photograph the store with allBoxes, call LegacyJsonBackup::restore with a file
 * written for the case, and compare what the store holds afterwards, so a half-applied import
 * shows up as a difference. They cover a full replacement, refused files, an exception midway and
 * a process that ends between two steps of the swap. The reminder test feeds fixed times to
 * shouldPrompt.
 */
#include "backup_fixture.h"
#include "settings/backup_reminder_service.h"
#include "settings/legacy_json_backup.h"
#include "store/box/box_errors.h"
#include "support/omrdev_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace veskar;
using namespace veskar::settings;
using Json = nlohmann::ordered_json;
using veskar::testing::BackupStore;

namespace {

// Gathers the boxes in kBoxes plus the settings box into one value. The organisation tree in
// org_nodes is not part of it, so tests check that box separately. Comparing two results also
// compares key order, because ordered_json objects keep it.
Json allBoxes(BackupStore& s) {
  Json out = Json::object();
  for (const char* name : LegacyJsonBackup::kBoxes) {
    Json records = Json::object();
    auto box = s.recordStore->ensureBoxOpen(name);
    for (const auto& key : box->keys())
      records[key.toString()] = *box->find(key);
    out[name] = records;
  }
  Json settings = Json::object();
  for (const auto& key : s.recordStore->getSettingsBox()->keys())
    settings[key.toString()] = *s.recordStore->getSettingsBox()->find(key);
  out["settings"] = settings;
  return out;
}

// Returns an empty string when nothing was thrown, so a case that expects a message also fails if
// the import wrongly succeeds.
std::string legacyImportFailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(LegacyJsonBackup, ImportReplacesTheListedBoxesAndKeepsTheTree) {
  BackupStore s;
  s.recordStore->getBox("org_nodes")->put("s_n1", {{"name", "فرع"}});
  s.recordStore->getBox("students")->put("s_old", {{"name", "قديم"}});
  Json boxes = Json::object();
  // Each record carries the name of its box in both key and value, so records landing in the wrong
  // box would be noticed.
  for (const char* name : LegacyJsonBackup::kBoxes)
    boxes[name] = {{std::string("s_") + name, {{"box", name}}}};
  // Values that are not objects are dropped without refusing the file: the check below expects
  // s_students alone, with neither s_num nor s_list, and s_old gone too.
  boxes["students"]["s_num"] = 5;
  boxes["students"]["s_list"] = Json::array({1, 2});
  // Settings are taken from inside "boxes". The top-level "settings" with x = 1 is ignored, as the
  // comparison of after["settings"] shows.
  boxes["settings"] = {{"org_migrated_s", true}, {"count", 3}};
  const auto file =
      s.root.write("old.json", Json{{"formatVersion", 1}, {"boxes", boxes}, {"settings", {{"x", 1}}}}.dump());
  LegacyJsonBackup::restore(file, *s.recordStore, *s.prefs);
  const Json after = allBoxes(s);
  for (const char* name : LegacyJsonBackup::kBoxes)
    EXPECT_EQ(after[name], (Json{{std::string("s_") + name, {{"box", name}}}})) << name;
  EXPECT_EQ(after["settings"], (Json{{"count", 3}, {"org_migrated_s", true}})); // in stored key order
  EXPECT_EQ(s.recordStore->getBox("org_nodes")->size(), 1u);
  EXPECT_EQ(s.prefs->getBool(BackupService::kRestorePendingKey), true);
  EXPECT_TRUE(fs::exists(s.root / "hive" / "classes_legacy.hive"));

  // Format version 0 is accepted as well as 1. A listed box that the file leaves out ends up empty
  // rather than untouched, and so do the settings, while a record with no fields still counts as a
  // record.
  const auto onlyStudents =
      s.root.write("students.json", R"({"formatVersion": 0, "boxes": {"students": {"s_1": {}}}})");
  LegacyJsonBackup::restore(onlyStudents, *s.recordStore, *s.prefs);
  for (const char* name : LegacyJsonBackup::kBoxes)
    EXPECT_EQ(s.recordStore->ensureBoxOpen(name)->size(), std::string(name) == "students" ? 1u : 0u) << name;
  EXPECT_EQ(s.recordStore->getSettingsBox()->size(), 0u);
}

TEST(LegacyJsonBackup, RefusalsAndAFailedWriteLeaveTheStoreAsItWas) {
  BackupStore s;
  s.seed("A");
  // Gives a box that good.json does not mention something to lose, so emptying it midway would be
  // seen.
  s.recordStore->ensureBoxOpen("stages")->put("s_st", {{"n", 1}});
  const Json before = allBoxes(s);
  const std::string invalid = "الملف ليس نسخة احتياطية صالحة لهذا التطبيق";
  // Text that does not parse gets the first message. JSON that parses but has the wrong shape (a
  // version that is a string or a fraction, boxes as an array, no object at the top) gets the
  // second. Only a well-formed file with a version above 1 is told to update the application.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "الملف تالف أو ليس نسخة احتياطية صالحة"},
      {"not json", "الملف تالف أو ليس نسخة احتياطية صالحة"},
      {R"({"formatVersion": "1", "boxes": {}})", invalid},
      {R"({"formatVersion": 1.5, "boxes": {}})", invalid},
      {R"({"formatVersion": 1, "boxes": []})", invalid},
      {"[1]", invalid},
      {R"({"formatVersion": 2, "boxes": {}})",
       "هذه النسخة الاحتياطية أُنشئت بإصدار أحدث من التطبيق. حدّث التطبيق أولاً ثم أعد المحاولة"},
  };
  for (const auto& [text, message] : cases) {
    const auto file = s.root.write("bad.json", text);
    EXPECT_EQ(legacyImportFailureOf([&] { LegacyJsonBackup::restore(file, *s.recordStore, *s.prefs); }),
              message)
        << text;
  }
  EXPECT_EQ(legacyImportFailureOf(
                [&] { LegacyJsonBackup::restore(s.root / "missing.json", *s.recordStore, *s.prefs); }),
            "ملف النسخة الاحتياطية غير موجود");

  const auto file =
      s.root.write("good.json", R"({"formatVersion": 1, "boxes": {"students": {"s_9": {"a": 1}}}})");
  // The callback throws on its eighth call, although the file lists one box, so it also runs for
  // boxes the file lacks. By then part of the work is done, and the exception must reach the
  // caller with its text unchanged.
  int boxes = 0;
  EXPECT_EQ(legacyImportFailureOf([&] {
              LegacyJsonBackup::restore(file, *s.recordStore, *s.prefs, [&](const std::string&) {
                if (++boxes == 8) throw std::runtime_error("disk full");
              });
            }),
            "disk full");
  // One comparison at the end covers the refused files above as well as the failed write.
  EXPECT_EQ(allBoxes(s), before);
  EXPECT_FALSE(s.prefs->getBool(BackupService::kRestorePendingKey));
}

// A record the store cannot take, in the last box replaced: refused before any box
// changes.
TEST(LegacyJsonBackup, ARecordTheStoreCannotTakeChangesNothing) {
  BackupStore s;
  s.seed("A");
  const Json before = allBoxes(s);
  // 2^53 + 1 is the first whole number a double cannot hold exactly. The students record is valid,
  // so an import that wrote box by box would already have replaced that box before meeting the bad
  // one.
  const auto file =
      s.root.write("big.json", Json{{"formatVersion", 1},
                                    {"boxes",
                                     {{"students", {{"s_new", {{"a", 1}}}}},
                                      {"classes_legacy", {{"s_big", {{"n", (int64_t{1} << 53) + 1}}}}}}}}
                                   .dump());
  EXPECT_THROW(LegacyJsonBackup::restore(file, *s.recordStore, *s.prefs), store::BoxRefused);
  EXPECT_EQ(allBoxes(s), before);
  EXPECT_FALSE(s.prefs->getBool(BackupService::kRestorePendingKey));
}

// The import ended (the process exits) right after each step of its swap: the next start
// holds the old records or the new ones, whole, and nothing of the swap is left.
TEST(LegacyJsonBackup, AnImportEndedAfterAnyStepLeavesOldOrNewNeverAMix) {
  using Step = store::StoreSwap::Step;
  Json students = Json::object();
  for (int i = 0; i < 30; ++i)
    students["s_" + std::to_string(i)] = {{"new", i}};
  // Listed in the order the swap goes through them; the >= below also relies on the enum having
  // this order.
  for (const Step stop : {Step::journalWritten, Step::oldFileMovedAside, Step::newFilesPlaced,
                          Step::keyWritten, Step::journalRemoved}) {
    BackupStore s;
    s.seed("old");
    s.recordStore->getBox("org_nodes")->put("s_n1", {{"name", "فرع"}});
    const Json old = allBoxes(s);
    const auto file =
        s.root.write("old.json", Json{{"formatVersion", 1}, {"boxes", {{"students", students}}}}.dump());
    // The child imports into the same folder on disk, while the parent's open store knows nothing
    // of it. _exit skips destructors and exit handlers, so the child cannot tidy up on its way
    // out.
    const pid_t child = fork();
    if (child == 0) {
      LegacyJsonBackup::restore(file, *s.recordStore, *s.prefs, {}, [stop](Step step) {
        if (step == stop) _exit(0);
      });
      // Reached only if the import returns without reporting the awaited step; the status 1 then
      // fails the assertion in the parent.
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stop;
    // The parent opened its store before the child changed the files, so it must reopen it to see
    // them.
    s.restart();
    const Json now = allBoxes(s);
    // Placing the new files is the turning point: ending after either of the two earlier steps
    // gives back the old records, ending from here on gives the new ones.
    if (stop >= Step::newFilesPlaced) {
      // The file lists s_2 before s_10, but sorted keys put s_10 first. Plain nlohmann::json sorts
      // both sides, so only the contents decide.
      EXPECT_EQ(nlohmann::json(now["students"]), nlohmann::json(students)) << stop; // any key order
      EXPECT_EQ(now["stages"], Json::object()) << stop;
    } else {
      EXPECT_EQ(now, old) << stop;
    }
    EXPECT_EQ(s.recordStore->getBox("org_nodes")->size(), 1u) << stop;
    for (const auto& entry : fs::directory_iterator(s.root.path())) {
      const std::string name = entry.path().filename().string();
      for (const char* leftover : {".restore-staging-", ".pre-restore-", ".restore-journal"})
        EXPECT_EQ(name.find(leftover), std::string::npos) << stop << ": " << name;
    }
  }
}

// Kills at random moments of an import and second starts at random moments of a restore,
// run by the developer tool as the program's own processes (the same command runs the
// large counts): every trial ends with the old store or the new one, whole.
TEST(LegacyJsonBackup, KillsAndSecondStartsDuringSwapsLeaveOldOrNew) {
  for (const char* trial : {"legacy-kill", "second-start"}) {
    veskar::testing::TempFolder dir("veskar-trials");
    const auto run =
        veskar::testing::runOmrdev({"swap-trials", trial, "--dir", dir.path().string(), "--count", "20",
                                    "--records", "100", "--second-waits", "no"});
    ASSERT_EQ(run.code, 0) << trial << ": " << run.out << run.err;
    // Standard output must be a single JSON document, or the parse throws.
    const Json figures = Json::parse(run.out);
    EXPECT_EQ(figures["broken"], 0) << run.out;
    // No process is killed in this trial, so all 20 imports must finish with the new store. The
    // kill trial may end either way and is only checked for broken stores.
    if (std::string(trial) == "second-start") {
      EXPECT_EQ(figures["outcomes"]["new"], 20) << run.out;
    }
  }
}

TEST(BackupReminderService, EdgesOfTheWeekAndTheRecordedBackupTime) {
  BackupStore s;
  const DateTime now = *DateTime::parse("2024-01-12T10:00:00.000");
  s.recordStore->getBox("students")->put("s_1", Json{{"name", "a"}});
  const auto records = [&] { return BackupReminderService::storeHoldsRecords(*s.recordStore); };
  // Sets or removes the last backup time and clears the last prompt, so each case depends on the
  // backup time alone.
  const auto due = [&](std::optional<std::string> last) {
    if (last)
      s.prefs->setString(BackupReminderService::kLastBackupKey, *last);
    else
      s.prefs->remove(BackupReminderService::kLastBackupKey);
    s.prefs->remove(BackupReminderService::kLastPromptedKey);
    return BackupReminderService::shouldPrompt(*s.prefs, records, now);
  };
  // With records present, a missing backup time prompts, and so does one that cannot be parsed.
  EXPECT_TRUE(due(std::nullopt));
  EXPECT_FALSE(due("2024-01-05T10:00:00.001")); // 6 days 23 h 59 m
  EXPECT_TRUE(due("2024-01-05T10:00:00.000"));  // exactly 7 days
  EXPECT_FALSE(due("2024-01-20T10:00:00.000")); // in the future
  EXPECT_TRUE(due("not a time"));
  EXPECT_EQ(BackupReminderService::localDate(*DateTime::parse("2024-01-05T23:59:00")), "2024-01-05");

  // The box files stay when the records go: nothing to remind of.
  s.recordStore->getBox("students")->clear();
  // The same state as the first case, which prompted, except that the store is now empty.
  s.prefs->remove(BackupReminderService::kLastBackupKey);
  EXPECT_FALSE(BackupReminderService::shouldPrompt(*s.prefs, records, now));

  // The time is stored without a trailing Z, so it reads as local time, and with a fraction of a
  // second. The last check uses the real clock and claims records exist, so only the fresh backup
  // holds the prompt back.
  BackupReminderService::recordBackupSuccess(*s.prefs);
  const auto stored = s.prefs->getString(BackupReminderService::kLastBackupKey);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->ends_with("Z"));
  EXPECT_NE(stored->find('.'), std::string::npos);
  EXPECT_FALSE(BackupReminderService::shouldPrompt(*s.prefs, [] { return true; }));
}
