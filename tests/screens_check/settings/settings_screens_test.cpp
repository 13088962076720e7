// Draws the settings page at the widths where its columns change, light and dark;
// with VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "kit/services/theme_notifier.h"
#include "kit/ui/theme_installer.h"
#include "screen_check.h"
#include "settings/ui/schools_section.h"
#include "settings/ui/settings_page.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "support/long_names.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

using namespace veskar;

TEST(SettingsScreens, PageAtEachWidthInBothThemes) {
  for (const bool dark : {false, true}) {
    auto& notifier = kit::ThemeNotifier::themeProvider();
    if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    // The desktop windows and the widths either side of where the columns change.
    for (const auto& size :
         veskar::testing::screenSizes({{600, 760, "600"}, {601, 760, "601"}, {1441, 900, "1441"}})) {
      settings::SettingsPage page;
      page.resize(size.size());
      page.show();
      QCoreApplication::processEvents();
      veskar::testing::checkScreen(
          &page, QStringLiteral("settings-%1-%2.png").arg(size.name, dark ? "dark" : "light"));
    }
  }
}

// The schools card holding a school with a long name and a short one, active first.
TEST(SettingsScreens, SchoolsCardWithALongSchoolName) {
  store::DatabaseManager::resetForTesting();
  veskar::testing::TempFolder root{"veskar-settings-screens"};
  auto prefs = store::PreferencesStore::open(root.path() / "prefs");
  store::AppDirectories dirs;
  dirs.initialize({root.path() / "support", root.path() / "documents"}, *prefs);
  store::DatabaseManager::initialize(*prefs, {});
  ASSERT_TRUE(store::registerNewSchool(veskar::testing::longnames::kSchool, 0xFF2563EB, dirs).school);
  ASSERT_TRUE(store::registerNewSchool("مدرسة النور", 0xFF059669, dirs).school);
  settings::SettingsPageContext context;
  context.schoolsSection = [&dirs]() -> QWidget* {
    settings::SchoolsSection::Context section;
    section.dirs = [&dirs]() -> const store::AppDirectories& { return dirs; };
    return new settings::SchoolsSection(section);
  };
  for (const bool dark : {false, true}) {
    auto& notifier = kit::ThemeNotifier::themeProvider();
    if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    for (const auto& size : veskar::testing::screenSizes()) {
      settings::SettingsPage page(context);
      page.resize(size.size());
      page.show();
      QCoreApplication::processEvents();
      veskar::testing::checkScreen(
          &page, QStringLiteral("settings-schools-%1-%2.png").arg(size.name, dark ? "dark" : "light"));
    }
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  store::DatabaseManager::resetForTesting();
}

// A page built in one theme and then switched to the other draws its cards, their
// titles and notes in the new theme's colours at once, without being built again.
TEST(SettingsScreens, CardsFollowAThemeSwitch) {
  auto& notifier = kit::ThemeNotifier::themeProvider();
  const auto switchTo = [&](bool dark) {
    if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  };
  switchTo(false);
  settings::SettingsPage page;
  page.resize(1024, 760);
  page.show();
  QCoreApplication::processEvents();
  for (const bool dark : {true, false}) {
    switchTo(dark);
    QCoreApplication::processEvents();
    const kit::AppTheme& theme = kit::AppTheme::current();
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const auto cards = page.findChildren<QFrame*>("settingsGroupCard");
    ASSERT_FALSE(cards.isEmpty());
    for (QFrame* card : cards) {
      // Inside the card's padding, below its top edge: the card's own background.
      const QPoint inside = card->mapTo(&page, QPoint(card->width() / 2, 6));
      EXPECT_EQ(image.pixelColor(inside), theme.color(&kit::ColorScheme::surface)) << dark;
    }
    for (auto* title : page.findChildren<QLabel*>("settingsGroupTitle"))
      EXPECT_EQ(title->palette().color(QPalette::WindowText),
                theme.color(&kit::ColorScheme::onSurfaceVariant));
    veskar::testing::checkScreen(
        &page, QStringLiteral("settings-after-theme-switch-%1.png").arg(dark ? "dark" : "light"));
  }
}
