// Draws the settings page at the widths where its columns change, light and dark;
// with VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "kit/services/theme_notifier.h"
#include "kit/ui/theme_installer.h"
#include "screen_check.h"
#include "settings/ui/settings_page.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>

#include <gtest/gtest.h>

using namespace veskar;

TEST(SettingsScreens, PageAtEachWidthInBothThemes) {
  for (const bool dark : {false, true}) {
    auto& notifier = shell::ThemeNotifier::themeProvider();
    if ((notifier.state().mode == shell::AppThemeMode::dark) != dark) notifier.toggleTheme();
    shell::installAppTheme(dark ? shell::AppTheme::darkTheme() : shell::AppTheme::lightTheme());
    for (const int width : {600, 601, 1024, 1440, 1441}) {
      settings::SettingsPage page;
      page.resize(width, 760);
      page.show();
      QCoreApplication::processEvents();
      veskar::testing::checkScreen(
          &page, QStringLiteral("settings-%1-%2.png").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

// A page built in one theme and then switched to the other draws its cards, their
// titles and notes in the new theme's colours at once, without being built again.
TEST(SettingsScreens, CardsFollowAThemeSwitch) {
  auto& notifier = shell::ThemeNotifier::themeProvider();
  const auto switchTo = [&](bool dark) {
    if ((notifier.state().mode == shell::AppThemeMode::dark) != dark) notifier.toggleTheme();
    shell::installAppTheme(dark ? shell::AppTheme::darkTheme() : shell::AppTheme::lightTheme());
  };
  switchTo(false);
  settings::SettingsPage page;
  page.resize(1024, 760);
  page.show();
  QCoreApplication::processEvents();
  for (const bool dark : {true, false}) {
    switchTo(dark);
    QCoreApplication::processEvents();
    const shell::AppTheme& theme = shell::AppTheme::current();
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const auto cards = page.findChildren<QFrame*>("settingsGroupCard");
    ASSERT_FALSE(cards.isEmpty());
    for (QFrame* card : cards) {
      // Inside the card's padding, below its top edge: the card's own background.
      const QPoint inside = card->mapTo(&page, QPoint(card->width() / 2, 6));
      EXPECT_EQ(image.pixelColor(inside), theme.color(&shell::ColorScheme::surface)) << dark;
    }
    for (auto* title : page.findChildren<QLabel*>("settingsGroupTitle"))
      EXPECT_EQ(title->palette().color(QPalette::WindowText),
                theme.color(&shell::ColorScheme::onSurfaceVariant));
    veskar::testing::checkScreen(
        &page, QStringLiteral("settings-after-theme-switch-%1.png").arg(dark ? "dark" : "light"));
  }
}
