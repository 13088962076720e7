#include "shell_fixture.h"

#include "kit/services/theme_notifier.h"
#include "settings/ui/appearance_section.h"
#include "shell/ui/app_header.h"
#include "shell/ui/app_navigation.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "shell/ui/routes.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::kit;
using namespace veskar::shell;
using veskar::shell::testing::TempPrefs;

namespace {

// The settings view holds the real appearance section; the others are plain labels.
class AppearanceViews : public HomeViewFactory {
public:
  QWidget* makeExamsPage(const ActiveSchool&, FolderNavController*) override { return new QLabel("exams"); }
  QWidget* makeStudentsPage(const QString&) override { return new QLabel("students"); }
  QWidget* makeCommitteesPage(const QString&) override { return new QLabel("committees"); }
  QWidget* makeSettingsPage() override { return new settings::AppearanceSection(); }
};

// The colour that covers most of a widget as painted.
QRgb mostPainted(QWidget* w) {
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb out = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), out = it.key();
  return out;
}

QRgb opaque(Argb argb) {
  return argb | 0xFF000000u;
}

} // namespace

// The header bar and the rail change with the body when the switch in the settings is
// flipped, on the page already open.
TEST(ThemeSwitch, HeaderAndRailChangeAtOnceWithTheBody) {
  ThemeNotifier& theme = ThemeNotifier::themeProvider();
  if (theme.state().mode != AppThemeMode::dark) theme.toggleTheme();
  AppearanceViews views;
  const Routes routes([](Navigator&) { return new QLabel("splash"); },
                      [&views](Navigator&) {
                        HomePage::Params params;
                        params.activeSchool = [] { return ActiveSchool{"s1", "مدرسة النور"}; };
                        params.views = &views;
                        return new HomePage(params);
                      });
  OMRApp app(routes, theme, {[] { return false; }, [] {}, [](QWidget*, std::function<void()>) {}});
  app.replaceNamed("/home");
  app.resize(1200, 800);
  app.show();
  TempPrefs::settle();
  auto* home = qobject_cast<HomePage*>(app.currentPage());
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->currentView(), "account");

  const ColorScheme dark = ColorScheme::dark();
  const ColorScheme light = ColorScheme::light();
  EXPECT_EQ(mostPainted(home->header()), opaque(dark.surface));
  EXPECT_EQ(mostPainted(home->sidebar()), opaque(dark.surface));

  auto* toggle = home->findChild<QAbstractButton*>("themeSwitch");
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(toggle->isChecked());
  QTest::mouseClick(toggle, Qt::LeftButton);
  TempPrefs::settle();

  EXPECT_EQ(theme.state().mode, AppThemeMode::light);
  EXPECT_EQ(home->currentView(), "account");
  EXPECT_EQ(mostPainted(home->content()), opaque(light.pageBackground));
  EXPECT_EQ(mostPainted(home->header()), opaque(light.surface));
  EXPECT_EQ(mostPainted(home->sidebar()), opaque(light.surface));
  auto* title = home->header()->findChild<QWidget*>("headerTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->palette().color(title->foregroundRole()).rgb(), opaque(light.onSurface));

  // And back, still without leaving the page.
  QTest::mouseClick(home->findChild<QAbstractButton*>("themeSwitch"), Qt::LeftButton);
  TempPrefs::settle();
  EXPECT_EQ(theme.state().mode, AppThemeMode::dark);
  EXPECT_EQ(mostPainted(home->header()), opaque(dark.surface));
  EXPECT_EQ(mostPainted(home->sidebar()), opaque(dark.surface));
}
