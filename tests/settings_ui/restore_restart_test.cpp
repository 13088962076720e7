#include "core/services/worker_pool.h"
#include "kit/ui/app_toast.h"
#include "settings/backup_service.h"
#include "settings/ui/files_backup_section.h"
#include "store/key/secure_key_storage.h"
#include "store/preferences_store.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace veskar::settings {
namespace {

namespace fs = std::filesystem;
using veskar::test::waitUntil;

template <typename T = QWidget>
T* shown(const QWidget& window, const char* name) {
  for (T* w : window.findChildren<T*>(name))
    if (w->isVisible()) return w;
  return nullptr;
}

template <typename T = QWidget>
T* waitFor(const QWidget& window, const char* name) {
  waitUntil([&] { return shown<T>(window, name) != nullptr; });
  return shown<T>(window, name);
}

// A store with one student, backed up; then a second student is added, and the backup is
// restored through the section with the program's own exit (no exit hook given).
TEST(RestoreRestart, TheCompletionDialogEndsTheProgramWithZeroAndOnlyItCloses) {
  veskar::testing::TempFolder root{"veskar-restart"};
  auto prefs = store::PreferencesStore::open(root / "prefs");
  store::AppDirectories dirs;
  dirs.initialize({root / "support", root / "documents"}, *prefs);
  store::MemoryKeyStorage keys;
  auto recordStore = std::make_unique<store::RecordStore>(dirs.recordStorePath(), keys);
  recordStore->initialize();
  recordStore->getBox("students")->put("s_1", {{"name", "طالب قبل النسخة"}});
  BackupTarget target{recordStore.get(), prefs.get(), dirs.backupsPath(), dirs.tempPath()};
  const fs::path backup = BackupService::createBackup(target, "long enough");
  recordStore->getBox("students")->put("s_2", {{"name", "طالب بعد النسخة"}});

  QWidget window;
  window.resize(1200, 800);
  kit::AppToast::setHost(&window);
  FilesBackupContext context;
  context.dirs = &dirs;
  context.target = [&] {
    return BackupTarget{recordStore.get(), prefs.get(), dirs.backupsPath(), dirs.tempPath()};
  };
  context.openFolder = [](const QString&) {};
  context.pickFile = [&](QWidget*, const QString&, const QString&, const QString&) {
    return QString::fromStdString(backup.string());
  };
  auto* section = new FilesAndBackupSection(context, &window);
  section->resize(window.size());
  window.show();
  QTest::mouseClick(waitFor(window, "restoreBackupButton"), Qt::LeftButton);
  QTest::mouseClick(waitFor(window, "confirmDialogConfirm"), Qt::LeftButton);
  auto* field = waitFor<QLineEdit>(window, "passphraseField");
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "long enough");
  QTest::mouseClick(shown(window, "passphraseConfirm"), Qt::LeftButton);

  auto* restart = waitFor<QPushButton>(window, "restartButton");
  ASSERT_NE(restart, nullptr);
  EXPECT_EQ(restart->text(), "إعادة التشغيل الآن");
  EXPECT_EQ(shown<QLabel>(window, "restartDialogTitle")->text(), "اكتملت الاستعادة");
  EXPECT_EQ(shown<QLabel>(window, "restartDialogText")->text(),
            "تم استرجاع بياناتك بنجاح. يجب إعادة تشغيل التطبيق الآن لإتمام العملية.");
  // Neither Escape nor a click beside the dialog leaves it.
  QTest::keyClick(restart->window(), Qt::Key_Escape);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::processEvents();
  ASSERT_TRUE(restart->isVisible());

  // The click ends the program's event loop with 0; the program then returns from main
  // and starts nothing: the user starts it again.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(30000);
  QTimer::singleShot(0, restart, [restart] { QTest::mouseClick(restart, Qt::LeftButton); });
  EXPECT_EQ(QApplication::exec(), 0);
  guard.stop();

  // What the next start opens: the backup's students, marked as a restore to adopt.
  kit::AppToast::setHost(nullptr);
  veskar::waitForWorkers();
  recordStore.reset();
  store::RecordStore reopened(dirs.recordStorePath(), keys);
  reopened.initialize();
  const auto students = reopened.getBox("students");
  EXPECT_TRUE(students->contains("s_1"));
  EXPECT_FALSE(students->contains("s_2"));
  EXPECT_EQ(prefs->getBool(BackupService::kRestorePendingKey), std::optional<bool>(true));
  reopened.close();
}

} // namespace
} // namespace veskar::settings
