#include "settings/backup_reminder_service.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace veskar;
using namespace veskar::settings;
using Folder = veskar::testing::TempFolder;

namespace {

DateTime local(const char* text) {
  return *DateTime::parse(text);
}

} // namespace

TEST(BackupReminderService, PromptsOncePerDayWhenTheLastBackupIsAWeekOldAndThereAreRecords) {
  const DateTime now = local("2026-12-14T09:00:00.000");
  struct Case {
    const char* what;
    const char* lastPrompted; // nullptr: absent
    const char* lastBackup;   // nullptr: absent
    bool boxFile;
    bool expected;
  };
  const Case cases[] = {
      {"never prompted, never backed up", nullptr, nullptr, true, true},
      {"no box file", nullptr, nullptr, false, false},
      {"already prompted today", "2026-12-14", nullptr, true, false},
      {"prompted yesterday", "2026-12-13", nullptr, true, true},
      {"backup six days old", nullptr, "2026-12-08T09:00:00.001", true, false},
      {"backup exactly seven days old", nullptr, "2026-12-07T09:00:00.000", true, true},
      {"backup time unreadable", nullptr, "last week", true, true},
      {"backup in UTC form, recent", nullptr, "2026-12-13T09:00:00.000Z", true, false},
  };
  for (const auto& c : cases) {
    Folder folder;
    auto prefs = store::PreferencesStore::open(folder.path() / "prefs");
    const fs::path store = folder.path() / "store";
    fs::create_directories(store);
    std::ofstream(store / "students.lock");
    if (c.boxFile) std::ofstream(store / "students.hive");
    if (c.lastPrompted) prefs->setString(BackupReminderService::kLastPromptedKey, c.lastPrompted);
    if (c.lastBackup) prefs->setString(BackupReminderService::kLastBackupKey, c.lastBackup);
    EXPECT_EQ(BackupReminderService::shouldPrompt(*prefs, store, now), c.expected) << c.what;
  }
}

TEST(BackupReminderService, MarkPromptedUsesUpTheLocalDay) {
  Folder folder;
  auto prefs = store::PreferencesStore::open(folder.path());
  std::ofstream(folder.path() / "exams.hive");
  BackupReminderService::markPrompted(*prefs, local("2026-03-05T23:59:59.000"));
  EXPECT_EQ(prefs->getString(BackupReminderService::kLastPromptedKey), "2026-03-05");
  EXPECT_FALSE(BackupReminderService::shouldPrompt(*prefs, folder.path(), local("2026-03-05T23:59:59.500")));
  EXPECT_TRUE(BackupReminderService::shouldPrompt(*prefs, folder.path(), local("2026-03-06T00:00:00.000")));
}
