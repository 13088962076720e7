/*
 * Starts HiveService on real folders and checks the key, the lock between processes, the version
 * pass and the handling of damaged boxes. Most tests fill a store through one TestHive, let it go,
 * and open another on the same root to see what a later start finds. TestHive records the waits in
 * sleeps, which shows whether a start was retried. Comparing file bytes before and after a refused
 * start shows that it wrote nothing.
 */
#include "hive_test_support.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include "core/codec.h"
#include "store/box/box_errors.h"
#include "store/key/secure_key_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veskar::testing;

namespace veskar::store {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Compared as a whole with the exception's text, so a change of wording in the service must be
// made here too.
const char* const kLockedText =
    "قاعدة البيانات مقفولة بواسطة نسخة أخرى من التطبيق قيد التشغيل. أغلق النسخة الأخرى (أو أنهِ عملية "
    "veskar.exe المعلّقة) ثم أعد المحاولة.";

// Looks for a part of a line, so a level prefix or further detail in the log line does not matter.
bool logged(const LogCapture& log, const std::string& text) {
  for (const auto& line : log.lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Writes a few values, then closes the store (the object goes away).
void seed(const fs::path& root, const std::function<void(HiveService&)>& fill) {
  // Local on purpose: it is destroyed on return, so the caller can start another TestHive on the
  // same root.
  TestHive hive(root);
  hive.service->initialize();
  fill(*hive.service);
}

TEST(HiveService, FirstStartMakesKeyAndTenEmptyBoxesAndKeepsRecordsAcrossRestart) {
  TempFolder root;
  {
    TestHive hive(root.path());
    hive.service->initialize();
    hive.service->initialize(); // a second call returns at once
    EXPECT_TRUE(hive.sleeps.empty());

    const auto entry = hive.keys.read(SecureKeyStore::kEntryName);
    ASSERT_TRUE(entry);
    // 32 key bytes make 11 base64 groups of 4 characters, the last one padded: 44.
    EXPECT_EQ(entry->size(), 44u);
    EXPECT_EQ(base64Decode(*entry).size(), 32u);

    std::vector<std::string> boxes;
    for (const auto& e : fs::directory_iterator(root / "hive"))
      if (e.path().extension() == ".hive") {
        boxes.push_back(e.path().stem().string());
        // A box without records is a file of zero bytes, so creating it writes no header.
        EXPECT_EQ(fs::file_size(e.path()), 0u) << e.path();
      }
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(boxes.begin(), boxes.end());
    std::vector<std::string> expected(HiveService::kBoxNames.begin(), HiveService::kBoxNames.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(boxes, expected);
    // No version is written on a first start: an absent version counts as 1.
    EXPECT_EQ(hive.service->getSettingsBox()->size(), 0u);

    NoteRepository(*hive.service).save({"A_1", "Huda"});
  }
  TestHive again(root.path());
  again.service->initialize();
  // The note can be read only with the key that the first start stored, so this also shows that
  // the second start reused it.
  EXPECT_EQ(NoteRepository(*again.service).getAll("A"), (std::vector<Note>{{"A_1", "Huda"}}));
}

TEST(HiveService, SecondProcessIsRefusedAfterThreeWaitsAndTouchesNothing) {
  TempFolder root;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The lock is tested against a real second process. The fork comes before the parent makes any
  // TestHive, so the two share no open store.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first copy: starts, writes a record and keeps running.
    ::close(ready[0]);
    // Never destroyed, because the child stays in pause() until it is killed. The lock therefore
    // goes with the process and not through an orderly close.
    TestHive first(root.path());
    first.service->initialize();
    NoteRepository(*first.service).save({"A_1", "Huda"});
    const char ok = 1;
    (void)::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char got = 0;
  // Waits until the child has stored its record. If the child dies first, its end of the pipe
  // closes and read returns 0, so the test fails instead of hanging; that works only because the
  // parent has closed its own write end.
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);

  // The child is idle by now, so any later difference in the files could come only from the second
  // start.
  const auto before = fileBytes(root.path());
  TestHive second(root.path());
  try {
    second.service->initialize();
    ADD_FAILURE() << "the second copy started";
  } catch (const HiveAlreadyRunningException& e) {
    EXPECT_STREQ(e.what(), kLockedText);
  }
  // Each wait is 250 longer than the one before; after the third the start gives up.
  EXPECT_EQ(second.sleeps, (std::vector<long long>{250, 500, 750}));
  EXPECT_FALSE(second.service->isInitialized());
  EXPECT_THROW(second.service->getBox("students"), BoxNotOpen);
  EXPECT_EQ(fileBytes(root.path()), before);

  // Once the first copy is gone, the same start succeeds and sees its record.
  ::kill(child, SIGKILL);
  // Waiting for the child makes sure it has really ended, and its lock with it, before the next
  // start.
  int status = 0;
  ::waitpid(child, &status, 0);
  // The same object is used again: a refused start leaves the service able to start later.
  second.service->initialize();
  EXPECT_EQ(NoteRepository(*second.service).getAll("A"), (std::vector<Note>{{"A_1", "Huda"}}));
}

TEST(HiveService, MissingOrShortKeyOverStoredRecordsStopsTheStartAndChangesNothing) {
  struct Case {
    const char* name;
    std::string keyFile; // the whole key file written before the start
  } cases[] = {
      {"entry removed", "{}"},
      {"16-byte key", Json{{SecureKeyStore::kEntryName, base64Encode(Bytes(16, 7))}}.dump()},
      {"not base64", Json{{SecureKeyStore::kEntryName, "%%%"}}.dump()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    seed(root.path(), [](HiveService& hive) { NoteRepository(hive).save({"A_1", "Huda"}); });
    // Replaces the good key that seed() stored. It is written before the snapshot, so a start that
    // made a new key would show up as a changed file.
    writeText(root / "keys" / FileKeyStorage::kFileName, c.keyFile);
    const auto before = fileBytes(root.path());

    LogCapture log;
    TestHive hive(root.path());
    // A new key could not read records written under the old one, so the start must stop rather
    // than make one.
    EXPECT_THROW(hive.service->initialize(), StoreKeyUnavailableError);
    EXPECT_FALSE(hive.service->isInitialized());
    EXPECT_EQ(fileBytes(root.path()), before);
  }
}

TEST(HiveService, VersionPassSettlesStoredVersions) {
  TempFolder root;
  SchemaMigrations steps;
  // Registered for version 0, so it lifts a record from version 0 to version 1, the current one.
  steps.addStep("students", 0, [](Json map) {
    map["migrated"] = true;
    return map;
  });
  seed(root.path(), [](HiveService& hive) {
    auto settings = hive.getSettingsBox();
    settings->put("schema_version_exams", 2);          // above: becomes 1, records untouched
    settings->put("schema_version_committees", "two"); // not an integer: left, logged
    settings->put("schema_version_students", 0);       // below: each record goes through the steps
    settings->put("schema_version_org_nodes", 0);      // not versioned: untouched
    hive.getBox("exams")->put("A_e", Json{{"id", "e"}});
    hive.getBox("students")->put("A_1", Json{{"id", "A_1"}});
    // An array has no named members, so the step throws on this record and on no other.
    hive.getBox("students")->put("A_2", Json::array({1}));
    hive.getBox("org_nodes")->put("A_n", Json{{"id", "n"}});
  });
  // The lengths after seeding are the reference: a record written again during the pass would
  // change them.
  const auto examsLength = fs::file_size(root / "hive" / "exams.hive");
  const auto orgLength = fs::file_size(root / "hive" / "org_nodes.hive");

  LogCapture log;
  TestHive hive(root.path());
  // Replaces the service before it is started, since the steps are given at construction. Only a
  // pointer is passed, so steps must outlive the service; it is declared before hive and so
  // destroyed after it.
  hive.service = std::make_unique<HiveService>(root / "hive", hive.keys, HiveService::Options{{}, &steps});
  hive.service->initialize();
  ASSERT_TRUE(hive.service->isInitialized());

  auto settings = hive.service->getSettingsBox();
  EXPECT_EQ(settings->get("schema_version_exams"), Json(1));
  EXPECT_EQ(fs::file_size(root / "hive" / "exams.hive"), examsLength);
  EXPECT_EQ(settings->get("schema_version_committees"), Json("two"));
  EXPECT_TRUE(logged(log, "Schema version check failed for \"committees\""));
  // The version moves on although A_2 failed, so one bad record does not hold back the box, and
  // that record keeps its old form.
  EXPECT_EQ(settings->get("schema_version_students"), Json(1));
  // ordered_json compares members in order, so "migrated" must come after "id".
  EXPECT_EQ(hive.service->getBox("students")->get("A_1"), (Json{{"id", "A_1"}, {"migrated", true}}));
  EXPECT_EQ(hive.service->getBox("students")->get("A_2"), Json::array({1}));
  EXPECT_TRUE(logged(log, "Schema migration failed for \"students\" (key=A_2)"));
  EXPECT_EQ(settings->get("schema_version_org_nodes"), Json(0));
  EXPECT_EQ(fs::file_size(root / "hive" / "org_nodes.hive"), orgLength);
  EXPECT_FALSE(settings->contains("schema_version_exam_results"));
}

TEST(HiveService, BoxesOutsideTheStartSetOpenOnDemand) {
  TempFolder root;
  TestHive hive(root.path());
  hive.service->initialize();
  // A box outside the start set is not opened by asking for it: getBox throws until ensureBoxOpen
  // has opened the box once.
  EXPECT_THROW(hive.service->getBox("stages"), BoxNotOpen);
  hive.service->ensureBoxOpen("stages")->put("A_1", Json{{"id", "A_1"}});
  EXPECT_EQ(hive.service->getBox("stages")->size(), 1u);
  EXPECT_EQ(HiveService::generateKey("A", "x"), "A_x");
}

TEST(HiveService, DamagedBoxStopsTheStartWithoutRetry) {
  TempFolder root;
  seed(root.path(), [](HiveService& hive) { hive.getBox("exams")->put("A_e", Json{{"id", "e"}}); });
  const fs::path exams = root / "hive" / "exams.hive";
  std::string bytes = readText(exams);
  // XOR with a value other than zero always changes the byte, whatever it held.
  bytes[bytes.size() / 2] ^= 0x5a; // flips a byte inside the only frame, which stays whole
  bytes += bytes;                  // a second frame after it, so the damage is not a torn tail
  writeText(exams, bytes);
  const auto before = fileBytes(root / "hive");

  TestHive hive(root.path());
  EXPECT_THROW(hive.service->initialize(), BoxCannotOpen);
  // The waits are for a store locked by another process; damage would not pass with time, so it is
  // reported at once.
  EXPECT_TRUE(hive.sleeps.empty());
  // The damaged file is left as it was, neither cut short nor emptied.
  EXPECT_EQ(readText(exams), before.at("exams.hive"));
}

} // namespace
} // namespace veskar::store
