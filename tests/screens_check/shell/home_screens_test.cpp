// Renders the start screen, the terms gate and the home shell in both themes. With
// VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "resize_walk.h"
#include "screen_check.h"
#include "shell_fixture.h"
#include "support/glyph_direction.h"
#include "support/long_names.h"

#include "core/services/worker_pool.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/path_label.h"
#include "shell/services/terms_service.h"
#include "shell/ui/home_page.h"
#include "shell/ui/shell_icons.h"
#include "shell/ui/splash_page.h"
#include "shell/ui/startup_error_view.h"
#include "shell/ui/terms_gate_page.h"
#include "store/app_directories.h"
#include "store/preferences_store.h"
#include "store/record/record_store.h"
#include "store/record_store_errors.h"
#include "store/registry/database_manager.h"
#include "support/temp_folder.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace veskar::kit;
using namespace veskar::shell;
using veskar::shell::testing::FakeClock;
using veskar::shell::testing::FakeNavigator;
using veskar::shell::testing::folder;
using veskar::shell::testing::TempPrefs;
using veskar::testing::screenSizes;
namespace longnames = veskar::testing::longnames;

namespace {

// Draws the start page, the startup error, the terms gate and the home shell at many window sizes
// and hands each to checkScreen(). The fixture runs its tests once per theme, installs the theme
// before a page is built and opens the record store in a temporary home. home() builds a shell
// from canned folders, a sample exams page and the program's own other pages, while a fixed update
// service supplies the banner or the required dialog. Animations are put at their end before a
// picture is taken.
void homeScreensCheck(QWidget* window, const QString& name) {
  for (auto* animation : window->findChildren<QPropertyAnimation*>()) {
    // Setting the time to the full duration applies the end value at once, so the check never
    // waits for real time to pass.
    animation->setCurrentTime(animation->duration());
  }
  // Settling comes after the jumps so that it also covers what they set in motion.
  TempPrefs::settle();
  veskar::testing::checkScreen(window, name);
}

// A substitute exam library page with a few rows, so the shell shows around content.
class SampleViews : public HomeViewFactory {
public:
  // Both arguments are ignored: the same three rows show for any school and folder. The page is
  // returned without a parent, for the caller to take over.
  QWidget* makeExamsPage(const ActiveSchool&, FolderNavController*) override {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const char* name :
         {"اختبار الوحدة الأولى - جبر", "اختبار منتصف الفصل", "الاختبار النهائي - هندسة"}) {
      auto* row = new QLabel(QString::fromUtf8(name));
      row->setProperty("card", true);
      row->setFrameShape(QFrame::StyledPanel);
      row->setStyleSheet("padding: 16px; font-size: 15px;");
      // In a right-to-left layout Qt mirrors AlignRight to the left edge; AlignAbsolute switches
      // that off, so the text stands at the right in either direction.
      row->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
      column->addWidget(row);
    }
    // The stretch takes the spare height, so the rows stay together at the top and do not spread
    // over the page.
    column->addStretch(1);
    return page;
  }
  // This page and the next two come from the program's own factory. They read real folders and
  // records, which is why the fixture opens a store for every test.
  QWidget* makeStudentsPage(const QString& id) override { return appViews_.makeStudentsPage(id); }
  QWidget* makeCommitteesPage(const QString& id) override { return appViews_.makeCommitteesPage(id); }
  QWidget* makeSettingsPage() override { return appViews_.makeSettingsPage(); }

private:
  AppHomeViews appViews_;
};

class FixedUpdate : public UpdateService {
public:
  explicit FixedUpdate(UpdateCheckResult r) : result_(std::move(r)) {}
  // The answer is given before this call returns, so the caller must be ready for it by then. It
  // makes the banner and the dialog appear without a network or a wait.
  void checkForUpdate(std::function<void(UpdateCheckResult)> done) override { done(result_); }
  void startUpdate(const UpdateInfo&) override {}

private:
  UpdateCheckResult result_;
};

// The program's folders and record store, which the settings, students and committees
// pages read, in a temporary home as the program opens them at start. The folders and
// their preferences stay for the rest of the run; the store is opened for each test and
// closed after it.
class HomeScreensProgramHome {
public:
  // The local static is built at the first call only, so the folders and preferences are made
  // once, while the lines after it run for each test. The database manager is reset and
  // initialised before the record store is.
  static void open() {
    static HomeScreensProgramHome home;
    veskar::store::DatabaseManager::resetForTesting();
    veskar::store::DatabaseManager::initialize(*home.prefs_, {});
    veskar::store::RecordStore::instance().initialize();
  }
  // Takes things down in the reverse order of open(): the record store goes before the database
  // manager that was set up ahead of it.
  static void close() {
    veskar::store::RecordStore::resetForTesting();
    veskar::store::DatabaseManager::resetForTesting();
  }

private:
  HomeScreensProgramHome() : prefs_(veskar::store::PreferencesStore::open(root_ / "prefs")) {
    veskar::store::AppDirectories::instance().initialize({root_ / "support", root_ / "documents"}, *prefs_);
  }
  // Declared before prefs_ on purpose: members are initialised in this order, and the preferences
  // are opened in a folder under root_. At the end of the run they are destroyed the other way
  // round, the preferences before the folder.
  veskar::testing::TempFolder root_{"veskar-home-screens"};
  std::unique_ptr<veskar::store::PreferencesStore> prefs_;
};

// Each test body runs once per Brightness value. The views are a member, so they outlive the
// pages, which are locals of the test bodies and hold a pointer to them.
class HomeScreensTest : public ::testing::TestWithParam<Brightness> {
protected:
  void SetUp() override {
    dark_ = GetParam() == Brightness::dark;
    // The theme has to be in place before a test builds anything, because action() below takes its
    // icon colour from the current theme at the moment it is called.
    installAppTheme(dark_ ? AppTheme::darkTheme() : AppTheme::lightTheme());
    // The suffix carries the extension, so the names built from it need none of their own.
    suffix_ = dark_ ? "-dark.png" : "-light.png";
    HomeScreensProgramHome::open();
  }
  // The order matters. Widgets waiting for deletion go first, then the workers run out, and only
  // then is the store closed, so neither of them meets a closed store.
  void TearDown() override {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    veskar::waitForWorkers(); // the data folder's size is read off the UI thread
    HomeScreensProgramHome::close();
  }

  // Returns a page that is already sized, shown and settled, owned by the caller. The update
  // service is only pointed to and must outlive the page, so tests declare it first. With school
  // false the activeSchool callback stays empty, which is how a program without a school is set
  // up.
  std::unique_ptr<HomePage> home(int width, int height, UpdateService* updates, bool school = true) {
    HomePage::Params params;
    if (school) params.activeSchool = [] { return ActiveSchool{"s1", longnames::kSchool}; };
    // The argument is ignored and the same two folders are returned each time. Folder b has a as
    // its parent, so going to b gives a path of two folders, the inner one with a long name.
    params.folderSource = [](const std::string&) {
      return std::vector<veskar::model::ExamFolder>{folder("a", std::nullopt, "الفصل الدراسي الأول"),
                                                    folder("b", "a", longnames::kSubject)};
    };
    params.views = &views_;
    params.updates = updates;
    params.exit = [](int) {};
    auto page = std::make_unique<HomePage>(params);
    // The size is set before show(), so the first layout is already the one for this window.
    page->resize(width, height);
    page->show();
    TempPrefs::settle();
    return page;
  }

  bool dark_ = false;
  QString suffix_;
  SampleViews views_;
};

// Builds a header button that does nothing when pressed; only its look and its tip matter to the
// pictures.
HeaderAction action(ShellIcon icon, const QString& tip) {
  return HeaderAction::ofButton(
      {shellIcon(icon, AppTheme::current().color(&ColorScheme::primary)), tip, [] {}});
}

TEST_P(HomeScreensTest, StartScreen) {
  FakeClock clock;
  FakeNavigator navigator;
  TempPrefs prefs;
  // The return type is spelled out because a lambda would otherwise deduce a plain value and try
  // to copy the store; the service has to work on the store of this test.
  TermsService terms([&]() -> veskar::store::PreferencesStore& { return prefs.store(); });
  for (const auto& size : screenSizes({veskar::testing::kTinyWindow})) {
    // A new page for each size, so that no size starts from the layout of the one before.
    SplashPage splash(navigator, {clock.factory(), &terms, {}});
    splash.resize(size.size());
    splash.show();
    // Its parts fit the window: it is not held taller than the window by its least height.
    EXPECT_EQ(splash.size(), size.size()) << size.name << ": " << splash.width() << "x" << splash.height()
                                          << " for its least height " << splash.minimumSizeHint().height();
    homeScreensCheck(&splash, QString("start-screen-%1%2").arg(size.name, suffix_));
  }
}

// The view shown when another running copy holds the records: its own light look,
// whatever the theme, from the opening window to the smallest.
TEST_P(HomeScreensTest, StartupErrorView) {
  for (const auto& size : screenSizes({{400, 300, "400"}})) {
    // The text comes from the exception's own constant, so the picture follows any change of that
    // wording.
    StartupErrorApp view(QString::fromUtf8(veskar::store::RecordStoreAlreadyRunningException::kMessage),
                         [] {});
    view.resize(size.size());
    view.show();
    homeScreensCheck(&view, QString("startup-error-%1%2").arg(size.name, suffix_));
  }
}

TEST_P(HomeScreensTest, TermsGate) {
  TempPrefs prefs;
  TermsService terms([&]() -> veskar::store::PreferencesStore& { return prefs.store(); });
  for (const auto& size : screenSizes({{420, 760, "compact"},
                                       veskar::testing::kTinyWindow,
                                       veskar::testing::kLowWideWindow,
                                       veskar::testing::kNarrowTallWindow})) {
    const QString name = QString("terms-gate-%1").arg(size.name);
    TermsGatePage::Params params;
    // One terms service serves all the sizes, while the gate itself is made anew, with its text at
    // the top and its box not yet ticked.
    params.terms = &terms;
    params.exit = [](int) {};
    TermsGatePage gate(params);
    gate.resize(size.size());
    gate.show();
    TempPrefs::settle();
    homeScreensCheck(&gate, QString(name) + suffix_);
    // The second picture is taken only where both limits are passed: the compact window of 420 by
    // 760 is tall enough but too narrow, so it gets the first picture alone.
    if (size.width > 800 && size.height > 500) {
      // Read to the end and ticked.
      QScrollBar* bar = gate.documents()->verticalScrollBar();
      // The scroll comes before the click because click() does nothing on a disabled box, and a
      // gate that waits for the end of the text would otherwise stay unticked.
      bar->setValue(bar->maximum());
      gate.findChild<QCheckBox*>("termsConsentBox")->click();
      homeScreensCheck(&gate, QString(name) + "-accepted" + suffix_);
    }
  }
}

TEST_P(HomeScreensTest, HomeShellWideInAFolderWithTheUpdateBanner) {
  // An optional update gives the banner in the page; the required one in RequiredUpdateDialog
  // gives a dialog over it.
  FixedUpdate updates({UpdateAvailability::optional,
                       UpdateInfo{"1.4.0",
                                  14,
                                  10,
                                  "https://example.invalid/setup.exe",
                                  {},
                                  QString("تحسين سرعة قراءة الأوراق الممسوحة وإصلاح أخطاء في تصدير النتائج"),
                                  false}});
  for (const auto& size : screenSizes()) {
    auto page = home(size.width, size.height, &updates);
    page->navigateTo("exams");
    TempPrefs::settle();
    // The exams view is opened first, then the folder inside it and the actions, so the header
    // shows the path and the buttons together.
    page->folderController()->setFolder("b");
    page->headerActions()->set(
        {action(ShellIcon::folder, "مجلد جديد"), action(ShellIcon::clipboard, "اختبار جديد")},
        "exams:sample");
    homeScreensCheck(page.get(), QString("home-wide-%1%2").arg(size.name, suffix_));
  }
}

// In a folder, the header's path reads from the right: the school, then each folder
// further in, with every chevron between them pointing on to the left.
TEST_P(HomeScreensTest, TheFolderPathInTheHeaderPointsOnward) {
  NoUpdateService updates;
  const auto& size = veskar::testing::kOpeningWindow;
  auto page = home(size.width, size.height, &updates);
  page->navigateTo("exams");
  TempPrefs::settle();
  page->folderController()->setFolder("b");
  TempPrefs::settle();
  auto* strip = page->findChild<QWidget*>("breadcrumbRow");
  ASSERT_NE(strip, nullptr);
  // Gives a crumb's left edge in the page's coordinates. It uses EXPECT because an ASSERT needs a
  // function that returns nothing, and falls back to 0 for a missing crumb so that the test can go
  // on to its comparisons.
  const auto x = [&](const char* name) {
    auto* crumb = strip->findChild<QToolButton*>(name);
    EXPECT_TRUE(crumb != nullptr && crumb->isVisible()) << name;
    return crumb != nullptr ? crumb->mapTo(page.get(), QPoint()).x() : 0;
  };
  // A larger x lies further right, so school > a > b means that the path runs from right to left.
  EXPECT_GT(x("crumbSchool"), x("crumb_a"));
  EXPECT_GT(x("crumb_a"), x("crumb_b"));
  // Read from the header as drawn: each chevron's own pixels.
  for (auto* animation : page->findChildren<QPropertyAnimation*>())
    animation->setCurrentTime(animation->duration());
  TempPrefs::settle();
  // Taken once the animations are at their end and settled, so every chevron is drawn in its final
  // place.
  const QImage drawn = page->grab().toImage();
  int chevrons = 0;
  for (auto* label : strip->findChildren<QLabel*>()) {
    // A chevron is told from the other labels by its pixmap, 16 pixels wide; labels with text
    // only, with another width or hidden are passed over. A change of the icon's size has to be
    // followed here.
    if (label->pixmap().isNull() || label->pixmap().width() != 16 || !label->isVisible()) continue;
    ++chevrons;
    // The box is in the page's coordinates and is used to cut pixels from the picture, so the two
    // agree at a pixel ratio of 1.
    const QRect at(label->mapTo(page.get(), QPoint()), label->size());
    EXPECT_TRUE(veskar::testing::drawnGlyphPointsLeft(drawn.copy(at), true))
        << "a chevron points right at x " << at.x();
  }
  // The count also keeps the loop from passing with nothing checked. School, a and b are three
  // crumbs, with two gaps between them.
  EXPECT_EQ(chevrons, 2) << "one between the school and each folder";
  homeScreensCheck(page.get(), QString("home-folder-breadcrumb-%1%2").arg(size.name, suffix_));
}

TEST_P(HomeScreensTest, HomeShellWideWithoutASchool) {
  NoUpdateService updates;
  for (const auto& size : screenSizes()) {
    auto page = home(size.width, size.height, &updates, false);
    page->navigateTo("exams"); // refused: stays on the settings view
    auto* dataFolder = page->findChild<PathLabel*>("dataFolderPath");
    ASSERT_NE(dataFolder, nullptr);
    // Both sides are turned into std::string, which lets a failure print the two paths.
    EXPECT_EQ(dataFolder->path().toStdString(),
              veskar::store::AppDirectories::instance().documentsPath().string());
    homeScreensCheck(page.get(), QString("home-settings-%1%2").arg(size.name, suffix_));
  }
}

TEST_P(HomeScreensTest, FirstSchoolForm) {
  NoUpdateService updates;
  HomePage::Params params;
  params.views = &views_;
  params.updates = &updates;
  params.exit = [](int) {};
  // Refuses every name by returning no school and a message, so the form's error can be shown
  // without a store that holds a second school.
  params.createSchool = [](const QString&, std::int64_t) {
    return veskar::store::SchoolChange{std::nullopt, "توجد مدرسة أخرى بهذا الاسم. اختر اسمًا آخر."};
  };
  for (const auto& size : screenSizes()) {
    // The page is made anew for each size; otherwise the refusal shown at the last size would
    // still stand in the next first picture.
    HomePage page(params);
    page.resize(size.size());
    page.show();
    TempPrefs::settle();
    auto* form = page.findChild<QWidget*>("firstSchoolForm");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    homeScreensCheck(&page, QString("first-school-%1%2").arg(size.name, suffix_));

    // The long name is typed and saved through the form's own widgets, so the refusal reaches the
    // error label by the same path as a user's click.
    page.findChild<QLineEdit*>("firstSchoolName")->setText(longnames::kSchool);
    page.findChild<QPushButton*>("firstSchoolSave")->click();
    TempPrefs::settle();
    EXPECT_TRUE(page.findChild<QLabel*>("firstSchoolError")->isVisible());
    homeScreensCheck(&page, QString("first-school-refused-%1%2").arg(size.name, suffix_));
  }
}

TEST_P(HomeScreensTest, HomeShellCompact) {
  NoUpdateService updates;
  auto page = home(420, 760, &updates);
  page->navigateTo("students");
  TempPrefs::settle();
  page->headerActions()->set({action(ShellIcon::people, "إضافة طالب"), action(ShellIcon::update, "استيراد")},
                             "students:false");
  homeScreensCheck(page.get(), "home-compact" + suffix_);

  // The same page moves on to a folder, so the second picture also shows the compact header after
  // a change of view.
  page->navigateTo("exams");
  TempPrefs::settle();
  page->folderController()->setFolder("b");
  homeScreensCheck(page.get(), "home-compact-folder" + suffix_);
}

// The home shell with each of its views follows the window through the resize walk; the
// compact header's sheet of actions, left open, goes when the window widens to the wide
// header, which shows the actions in its row.
TEST_P(HomeScreensTest, EachViewFollowsTheResizeWalk) {
  // The skip ends only the test body; TearDown still runs and closes the store that SetUp opened.
  if (dark_) GTEST_SKIP() << "the light theme shows the layout";
  NoUpdateService updates;
  auto page = home(veskar::testing::kOpeningWindow.width, veskar::testing::kOpeningWindow.height, &updates);
  // One page goes through all four views, so each walk starts from the size at which the walk
  // before it ended.
  for (const char* view : {"exams", "students", "committees", "settings"}) {
    page->navigateTo(view);
    TempPrefs::settle();
    veskar::testing::walkThroughSizes(page.get(), QString("home-%1").arg(view),
                                      [](const veskar::testing::ScreenSize&) { TempPrefs::settle(); });
  }
  // Sets the compact size outright and does not rely on where the last walk left the window.
  page->resize(420, 760);
  page->navigateTo("students");
  TempPrefs::settle();
  page->headerActions()->set({action(ShellIcon::people, "إضافة طالب"), action(ShellIcon::update, "استيراد")},
                             "students:false");
  TempPrefs::settle();
  auto* more = page->findChild<QToolButton*>("headerMoreButton");
  ASSERT_NE(more, nullptr);
  more->click();
  // This check also brings the sheet's opening animation to its end, so the resize below meets a
  // sheet that is fully open.
  homeScreensCheck(page.get(), "home-compact-actions-sheet" + suffix_);
  ASSERT_NE(page->findChild<QWidget*>("headerActionsSheet"), nullptr);
  page->resize(veskar::testing::kOpeningWindow.size());
  TempPrefs::settle();
  // A dismissed sheet may be deleted later or just hidden. After this flush the loop below accepts
  // both: a deleted route is not found, and one that is left must not be visible.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (auto* route : page->findChildren<AppDialogRoute*>())
    EXPECT_FALSE(route->isVisible()) << "the sheet of actions stays over the wide header";
}

TEST_P(HomeScreensTest, RequiredUpdateDialog) {
  FixedUpdate updates({UpdateAvailability::required, UpdateInfo{"2.0.0",
                                                                20,
                                                                20,
                                                                "https://example.invalid/setup.exe",
                                                                {},
                                                                QString("تنسيق جديد لملفات النسخ الاحتياطي"),
                                                                true}});
  for (const auto& size : screenSizes()) {
    auto page = home(size.width, size.height, &updates);
    // The dialog can be looked for at once because the update service answers without delay and
    // home() settles the page before returning it.
    auto* route = page->findChild<AppDialogRoute*>();
    ASSERT_NE(route, nullptr);
    homeScreensCheck(page.get(), QString("home-required-update-%1%2").arg(size.name, suffix_));
    // Dismissed while the page still exists, since the page is destroyed at the end of each round.
    route->dismiss();
  }
}

// The generator names the two runs Light and Dark in place of the indexes 0 and 1. GoogleTest
// needs such names to be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Themes, HomeScreensTest, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

} // namespace
