// The settings page with its files-and-backup and danger-zone sections over a store of its
// own, in both themes: wide and compact, with an update check running, and the dialogs of
// moving the data folder, a backup's passphrase while the backup button is busy, the wipe's
// confirmation and the dialog after a wipe.
#include "core/services/worker_pool.h"
#include "kit/services/theme_notifier.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/theme_look.h"
#include "resize_walk.h"
#include "screen_check.h"
#include "settings/ui/files_backup_section.h"
#include "settings/ui/reset_data_section.h"
#include "settings/ui/restart_dialog.h"
#include "settings/ui/settings_page.h"
#include "settings_home.h"
#include "support/painted_colour.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::settings;

namespace {

// An update check that never answers, so that the about section keeps its spinner.
class PendingUpdates : public UpdateService {
public:
  void checkForUpdate(std::function<void(UpdateCheckResult)> done) override { pending = std::move(done); }
  std::function<void(UpdateCheckResult)> pending;
};

// Folders, preferences and a record store in a temporary home.
class SettingsSectionsScreens : public ::testing::Test, protected veskar::testing::SettingsHome {
protected:
  SettingsSectionsScreens() : SettingsHome("veskar-settings-sections") {}
  void SetUp() override {
    files.dirs = &dirs;
    files.target = [this] {
      return BackupTarget{recordStore.get(), prefs.get(), dirs.backupsPath(), dirs.tempPath()};
    };
    files.openFolder = [](const QString&) {};
    files.pickFolder = [](QWidget*, const QString&) { return QStringLiteral("/srv/بيانات المدرسة/"); };
    files.exit = [](int) {};
    files.recordBackupSuccess = [] {};
  }
  void TearDown() override {
    veskar::waitForWorkers();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (recordStore) recordStore->close();
  }
  // The page with every section in a window of `size`.
  std::unique_ptr<SettingsPage> page(QSize size) {
    SettingsPageContext context;
    context.updates = &updates;
    context.filesAndBackupSection = [this] { return new FilesAndBackupSection(files); };
    context.resetSection = [this] {
      return new ResetDataSection({[this] {
                                     return ResetTarget{recordStore.get(), &dirs, prefs.get()};
                                   },
                                   [](int) {}});
    };
    auto out = std::make_unique<SettingsPage>(context);
    out->resize(size);
    out->show();
    veskar::waitForWorkers(); // the folder's size is read
    QApplication::processEvents();
    return out;
  }
  static void slideIn(QWidget* window) {
    for (auto* animation : window->findChildren<QPropertyAnimation*>())
      animation->setCurrentTime(animation->duration());
    QApplication::processEvents();
  }

  FilesBackupContext files;
  PendingUpdates updates;
};

void useTheme(bool dark) {
  auto& notifier = kit::ThemeNotifier::themeProvider();
  if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
}

QString shot(const char* view, const char* size, bool dark) {
  return QStringLiteral("settings-%1-%2-%3.png").arg(view, size, dark ? "dark" : "light");
}

} // namespace

TEST_F(SettingsSectionsScreens, SectionsWideCompactAndCheckingForUpdates) {
  for (const bool dark : {false, true}) {
    useTheme(dark);
    // Tall enough to show every section whole.
    for (const auto& size : {veskar::testing::ScreenSize{1200, 1400, "1200"},
                             veskar::testing::ScreenSize{700, 1500, "compact"}}) {
      auto view = page(size.size());
      if (size.width > 800) {
        // An update check under way: the about section's spinner turns.
        QTest::mouseClick(view->findChild<QWidget*>("checkUpdatesRow"), Qt::LeftButton);
        ASSERT_TRUE(view->findChild<QWidget*>("updateCheckSpinner")->isVisible());
      }
      veskar::testing::checkScreen(view.get(), shot("sections", size.name, dark));
    }
  }
}

TEST_F(SettingsSectionsScreens, MoveBackupWipeAndRestartDialogs) {
  for (const bool dark : {false, true}) {
    useTheme(dark);
    const auto size = veskar::testing::kOpeningWindow;
    {
      auto view = page(size.size());
      view->findChild<QPushButton*>("changeLocationButton")->click();
      slideIn(view.get());
      ASSERT_NE(view->findChild<QWidget*>("moveTargetPath"), nullptr);
      veskar::testing::checkScreen(view.get(), shot("move-dialog", size.name, dark));
    }
    // At the opening and smallest windows, and in the sheet of a window 560 wide.
    for (const auto& passSize :
         {size, veskar::testing::kSmallestWindow, veskar::testing::ScreenSize{560, 800, "560"}}) {
      // The backup button spins behind the passphrase dialog, whose eye shows the text.
      auto view = page(passSize.size());
      view->findChild<QPushButton*>("backupNowButton")->click();
      slideIn(view.get());
      auto* field = view->findChild<QLineEdit*>("passphraseField");
      ASSERT_NE(field, nullptr);
      field->setText("passphrase 1");
      view->findChild<QLineEdit*>("confirmField")->setText("passphrase 1");
      QTest::mouseClick(field->findChild<QToolButton*>("passphraseEye"), Qt::LeftButton);
      veskar::testing::checkScreen(view.get(), shot("backup-passphrase", passSize.name, dark));
      view->findChild<QPushButton*>("passphraseCancel")->click();
      QApplication::processEvents();
    }
    for (const auto& confirmSize : {size, veskar::testing::ScreenSize{1024, 420, "low"}}) {
      auto view = page(confirmSize.size());
      view->findChild<QPushButton*>("resetButton")->click();
      slideIn(view.get());
      ASSERT_NE(view->findChild<QWidget*>("resetConfirmScroll"), nullptr);
      veskar::testing::checkScreen(view.get(), shot("wipe-confirm", confirmSize.name, dark));
    }
    {
      auto view = page(size.size());
      RestartDialog::show(
          view.get(), QStringLiteral("تمت إعادة التعيين"),
          QStringLiteral("تم حذف جميع البيانات.\nسيتم إغلاق التطبيق الآن — أعد فتحه للبدء من جديد."),
          QStringLiteral("إغلاق التطبيق"), RestartDialog::Kind::wipe, [](int) {});
      slideIn(view.get());
      veskar::testing::checkScreen(view.get(), shot("wipe-done", size.name, dark));
    }
  }
}

// The page, and the page with the wipe's confirmation open, follow the window through the
// resize walk, both themes: the page never scrolls sideways; the confirmation keeps its
// title and its field on view at each step, its text scrolling in one place only.
TEST_F(SettingsSectionsScreens, ThePageAndTheWipeConfirmationFollowTheResizeWalk) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    auto view = page(veskar::testing::kOpeningWindow.size());
    veskar::testing::walkThroughSizes(view.get(), dark ? "settings-dark" : "settings-light");
    if (dark) continue; // the confirmation's layout is the same in both
    view->resize(veskar::testing::kOpeningWindow.size());
    view->findChild<QPushButton*>("resetButton")->click();
    slideIn(view.get());
    auto* field = view->findChild<QLineEdit*>("resetConfirmField");
    ASSERT_NE(field, nullptr);
    veskar::testing::walkThroughSizes(view.get(), "wipe-confirm", [&](const veskar::testing::ScreenSize&) {
      slideIn(view.get());
      EXPECT_TRUE(field->hasFocus());
    });
    view->findChild<QPushButton*>("resetCancel")->click();
    QApplication::processEvents();
  }
}

// The passphrase dialog's message is muted and its errors red, typed wrong and confirmed,
// in both themes at the opening and the smallest window.
TEST_F(SettingsSectionsScreens, PassphraseMessageMutedAndErrorsRed) {
  for (const bool dark : {false, true}) {
    useTheme(dark);
    const kit::AppTheme& theme = kit::AppTheme::current();
    for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
      auto view = page(size.size());
      view->findChild<QPushButton*>("backupNowButton")->click();
      slideIn(view.get());
      auto* field = view->findChild<QLineEdit*>("passphraseField");
      ASSERT_NE(field, nullptr);
      QTest::keyClicks(field, "short");
      QTest::keyClicks(view->findChild<QLineEdit*>("confirmField"), "other");
      QTest::mouseClick(view->findChild<QPushButton*>("passphraseConfirm"), Qt::LeftButton);
      QApplication::processEvents();
      auto* message = view->findChild<QLabel*>("passphraseMessage");
      ASSERT_NE(message, nullptr);
      EXPECT_TRUE(veskar::testing::paintsColour(message, theme.color(&kit::ColorScheme::onSurfaceVariant)));
      EXPECT_FALSE(veskar::testing::paintsColour(message, theme.color(&kit::ColorScheme::onSurface)));
      const QColor red = kit::wordsOf(kit::toQColor(kit::StatusColors::error(theme.brightness())));
      for (const char* name : {"passphraseFieldError", "confirmFieldError"}) {
        auto* error = view->findChild<QLabel*>(name);
        ASSERT_NE(error, nullptr) << name;
        ASSERT_TRUE(error->isVisible()) << name;
        EXPECT_TRUE(veskar::testing::paintsColour(error, red)) << name << " " << dark << " " << size.name;
      }
      veskar::testing::checkScreen(view.get(), shot("passphrase-errors", size.name, dark));
      view->findChild<QPushButton*>("passphraseCancel")->click();
      QApplication::processEvents();
    }
  }
}
