#include "shell_fixture.h"

#include "kit/services/theme_notifier.h"
#include "settings/ui/appearance_section.h"
#include "shell/ui/app_header.h"
#include "shell/ui/app_navigation.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "shell/ui/routes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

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

// Puts the application in the dark theme.
bool darken(ThemeNotifier& theme) {
  if (theme.state().mode != AppThemeMode::dark) theme.toggleTheme();
  return true;
}

// The home page, in the dark theme, in a shown 1200 x 800 window.
struct DarkHome {
  explicit DarkHome(ThemeNotifier& theme)
      : dark(darken(theme)), routes([](Navigator&) { return new QLabel("splash"); },
                                    [this](Navigator&) {
                                      HomePage::Params params;
                                      params.activeSchool = [] { return ActiveSchool{"s1", "مدرسة النور"}; };
                                      params.views = &views;
                                      return new HomePage(params);
                                    }),
        app(routes, theme, {[] { return false; }, [] {}, [](QWidget*, std::function<void()>) {}}) {
    app.replaceNamed("/home");
    app.resize(1200, 800);
    app.show();
    TempPrefs::settle();
    home = qobject_cast<HomePage*>(app.currentPage());
  }
  bool dark;
  AppearanceViews views;
  Routes routes;
  OMRApp app;
  HomePage* home = nullptr;
};

// The colour that covers most of a picture.
QRgb mostPainted(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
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

// The colour that covers most of a widget as painted.
QRgb mostPainted(QWidget* w) {
  return mostPainted(w->grab().toImage());
}

QRgb opaque(Argb argb) {
  return argb | 0xFF000000u;
}

} // namespace

// The header bar and the rail change with the body when the switch in the settings is
// flipped, on the page already open.
TEST(ThemeSwitch, HeaderAndRailChangeAtOnceWithTheBody) {
  ThemeNotifier& theme = ThemeNotifier::themeProvider();
  DarkHome shown(theme);
  HomePage* home = shown.home;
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

namespace {

// The most frequent colour of `part` of a picture of the whole window.
QRgb mostPaintedIn(const QImage& window, const QRect& part) {
  return mostPainted(window.copy(part));
}

QRgb mix(QRgb from, QRgb to, double t) {
  const auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
              channel(qBlue(from), qBlue(to)));
}

bool within(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

// Flipping the switch fades the whole window, header and rail included, from the dark
// look to the light one over 200 ms: all dark at the start, half-way at 100 ms, exactly
// the light theme at the end, when the fade is gone.
TEST(ThemeSwitch, TheWholeWindowFadesToTheNewThemeOver200Ms) {
  ThemeNotifier& theme = ThemeNotifier::themeProvider();
  DarkHome shown(theme);
  OMRApp& app = shown.app;
  HomePage* home = shown.home;
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(app.themeFade(), nullptr); // the first theme takes hold without a fade
  const auto partOf = [&app](QWidget* w) { return QRect(w->mapTo(&app, QPoint(0, 0)), w->size()); };
  const QRect header = partOf(home->header());
  const QRect rail = partOf(home->sidebar());
  const QRect content = partOf(home->content());
  const ColorScheme dark = ColorScheme::dark();
  const ColorScheme light = ColorScheme::light();

  QTest::mouseClick(home->findChild<QAbstractButton*>("themeSwitch"), Qt::LeftButton);
  auto* fade = app.themeFade();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->geometry(), app.rect());
  EXPECT_EQ(fade->animation()->duration(), 200);
  fade->animation()->pause(); // the test drives the clock
  TempPrefs::settle();

  struct Moment {
    int ms;
    double towardsLight;
  };
  for (const Moment m : {Moment{0, 0.0}, Moment{100, 0.5}}) {
    SCOPED_TRACE(m.ms);
    fade->animation()->setCurrentTime(m.ms);
    const QImage window = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(within(mostPaintedIn(window, header),
                       mix(opaque(dark.surface), opaque(light.surface), m.towardsLight), 2));
    EXPECT_TRUE(within(mostPaintedIn(window, rail),
                       mix(opaque(dark.surface), opaque(light.surface), m.towardsLight), 2));
    EXPECT_TRUE(within(mostPaintedIn(window, content),
                       mix(opaque(dark.pageBackground), opaque(light.pageBackground), m.towardsLight), 2));
  }
  fade->animation()->setCurrentTime(200);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app.themeFade(), nullptr);
  const QImage window = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(mostPaintedIn(window, header), opaque(light.surface));
  EXPECT_EQ(mostPaintedIn(window, rail), opaque(light.surface));
  EXPECT_EQ(mostPaintedIn(window, content), opaque(light.pageBackground));
  // A fade takes no clicks: during the next one the switch beneath it still answers.
  QTest::mouseClick(home->findChild<QAbstractButton*>("themeSwitch"), Qt::LeftButton);
  ASSERT_NE(app.themeFade(), nullptr);
  app.themeFade()->animation()->pause();
  EXPECT_EQ(theme.state().mode, AppThemeMode::dark);
  // Resized while it runs, the fade still covers the whole window.
  app.resize(1024, 700);
  TempPrefs::settle();
  EXPECT_EQ(app.themeFade()->geometry(), app.rect());
  QTest::mouseClick(home->findChild<QAbstractButton*>("themeSwitch"), Qt::LeftButton);
  EXPECT_EQ(theme.state().mode, AppThemeMode::light);
}
