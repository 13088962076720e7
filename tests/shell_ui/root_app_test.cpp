/*
 * Exercises the window shell: named routes and the page stack, the backup reminder, window
 * placement and the startup error view. Pages are plain labels whose object name tells which
 * builder ran, and the reminder's actions write to a log, so both navigation and call order can be
 * compared as data. Work left to the event loop runs when settle() is called, so a check placed
 * before it sees the state before that work. Theme, locale and crash log are shared by the whole
 * process, so tests that change the theme or the log put them back.
 */
#include "core/crash_log.h"
#include "kit_fixture.h"
#include "shell/ui/desktop_window.h"
#include "shell/ui/omr_app.h"
#include "shell/ui/routes.h"
#include "shell/ui/startup_error_view.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

#include <fstream>
#include <sstream>

using namespace veskar::kit;
using namespace veskar;
using namespace veskar::shell;

namespace {

// The name is captured by value because the builder runs later, after the argument is gone. The
// page is made without a parent, so whoever calls the builder takes it over.
PageBuilder substitute(const QString& name) {
  return [name](Navigator&) {
    auto* page = new QLabel(name);
    page->setObjectName(name);
    return page;
  };
}

// What the reminder did, in order.
struct ReminderLog {
  // Read at the moment the reminder asks, not when actions() is called.
  bool shouldPrompt = true;
  std::vector<std::string> calls;
  // Stays null until the backup flow is started; it is only compared, never dereferenced.
  QWidget* flowContext = nullptr;

  // The lambdas hold a pointer to this log, so the log must outlive the app that receives them.
  // The tests declare it before the app for that reason.
  BackupReminderObserver::Actions actions() {
    return {[this] {
              calls.push_back("shouldPrompt");
              return shouldPrompt;
            },
            [this] { calls.push_back("markPrompted"); },
            [this](QWidget* context, std::function<void()>) {
              // The function handed over with the context is dropped, so nothing that depends on
              // it being called happens here.
              calls.push_back("runBackupFlow");
              flowContext = context;
            }};
  }
};

// Handling one event may post another, hence several rounds. processEvents() does not carry out
// deleteLater() by itself, so those deletions are sent explicitly.
void settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace

TEST(Routes, UnknownNamesGiveNoRouteAndKnownOnesKeepTheirSettings) {
  const Routes routes(substitute("splash"), substitute("home"));
  EXPECT_FALSE(routes.generateRoute({"/x", {}}));
  EXPECT_FALSE(routes.generateRoute({"", {}}));
  const auto home = routes.generateRoute({"/home", QVariant(42)});
  ASSERT_TRUE(home);
  EXPECT_EQ(home->settings.name, "/home");
  EXPECT_EQ(home->settings.arguments.toInt(), 42);
  EXPECT_EQ(routes.routes().size(), 2u);
}

TEST(OMRApp, StartsDarkRightToLeftOnTheStartScreenAndNavigates) {
  ThemeNotifier theme;
  ReminderLog log;
  // Home is reached in this test; a reminder dialog would only get in the way.
  log.shouldPrompt = false;
  OMRApp app(Routes(substitute("splash"), substitute("home")), theme, log.actions());
  EXPECT_EQ(app.windowTitle(), "تلمار");
  EXPECT_EQ(app.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QLocale().language(), QLocale::Arabic);
  EXPECT_EQ(QLocale().territory(), QLocale::Egypt);
  EXPECT_EQ(AppTheme::current().brightness(), Brightness::dark);
  EXPECT_EQ(app.currentRoute(), "/");
  EXPECT_EQ(app.currentPage()->objectName(), "splash");

  // An unknown name leaves the stack as it was: same route, same depth.
  app.pushNamed("/x");
  EXPECT_EQ(app.currentRoute(), "/");
  EXPECT_EQ(app.depth(), 1);

  app.replaceNamed("/home");
  EXPECT_EQ(app.currentRoute(), "/home");
  EXPECT_EQ(app.depth(), 1);
  app.pop(); // the last page stays
  EXPECT_EQ(app.currentRoute(), "/home");
  // The stack goes from home to home and "/" and back to home, so pop() uncovers the page beneath.
  app.pushNamed("/");
  app.pop();
  EXPECT_EQ(app.currentPage()->objectName(), "home");

  // Two toggles return to dark, which also leaves the shared theme as the test found it.
  theme.toggleTheme();
  EXPECT_EQ(AppTheme::current().brightness(), Brightness::light);
  theme.toggleTheme();
  EXPECT_EQ(AppTheme::current().brightness(), Brightness::dark);
  settle();
}

TEST(OMRApp, PageThatFailsToBuildIsReplacedByTheErrorPageAndRecorded) {
  QTemporaryDir dir;
  CrashLog::init(dir.path().toStdString());
  ThemeNotifier theme;
  ReminderLog log;
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // does not fit PageBuilder.
  PageBuilder failing = [](Navigator&) -> QWidget* { throw std::runtime_error("home could not be built"); };
  OMRApp app(Routes(substitute("splash"), failing), theme, log.actions());
  app.pushNamed("/home");
  // Reset before the first check: a failed ASSERT leaves the test at once, and the log would still
  // be set to a directory that is removed with dir.
  CrashLog::resetForTesting();

  // The route counts as entered although its builder threw; only the page differs.
  ASSERT_EQ(app.currentRoute(), "/home");
  EXPECT_EQ(app.currentPage()->objectName(), "buildErrorPage");
  auto* text = app.currentPage()->findChild<QLabel*>("buildErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "حدث خطأ في عرض هذا الجزء");
  std::ifstream in((dir.path() + "/crash.log").toStdString());
  std::stringstream content;
  content << in.rdbuf();
  // The text searched for spans two lines: the first ends with the kind of error, the second is
  // exactly the exception's message.
  EXPECT_NE(content.str().find("(FrameworkError)\nhome could not be built\n"), std::string::npos);
  settle();
}

TEST(BackupReminder, OffersABackupOnceWhenHomeFirstArrives) {
  struct Case {
    const char* what;
    bool shouldPrompt;
    const char* button; // nullptr: no dialog expected
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"nothing to remind", false, nullptr, {"shouldPrompt"}},
      {"later", true, "backupReminderLater", {"shouldPrompt", "markPrompted"}},
      {"back up now", true, "backupReminderNow", {"shouldPrompt", "markPrompted", "runBackupFlow"}},
  };
  // Each case gets a new app and log, since the reminder asks only once within one app.
  for (const auto& c : cases) {
    ThemeNotifier theme;
    ReminderLog log;
    log.shouldPrompt = c.shouldPrompt;
    OMRApp app(Routes(substitute("splash"), substitute("home")), theme, log.actions());
    app.resize(1200, 800);
    app.show();
    settle();
    EXPECT_TRUE(log.calls.empty()) << c.what; // the start screen does not remind

    app.replaceNamed("/home");
    EXPECT_TRUE(log.calls.empty()) << c.what; // only after the frame
    settle();
    auto* dialog = app.backupReminder()->openDialog();
    if (c.button == nullptr) {
      EXPECT_EQ(dialog, nullptr) << c.what;
    } else {
      ASSERT_NE(dialog, nullptr) << c.what;
      EXPECT_NE(dialog->findChild<QLabel*>("appDialogTitle"), nullptr);
      EXPECT_EQ(dialog->findChild<QLabel*>("appDialogTitle")->text(), "نسخ احتياطي");
      EXPECT_EQ(dialog->findChild<QLabel*>("appDialogMessage")->text(),
                "لم تُنشئ نسخة احتياطية منذ فترة. يُنصح بعمل واحدة الآن لحماية بياناتك من فقدانها.");
      QTest::mouseClick(dialog->findChild<QPushButton*>(c.button), Qt::LeftButton);
      // Lets the effects of the click run before the calls are compared.
      settle();
    }
    EXPECT_EQ(log.calls, c.calls) << c.what;
    // Must come before the pushes below, which change the current page. The flow is expected to
    // get the home page as its context.
    if (log.flowContext != nullptr) {
      EXPECT_EQ(log.flowContext, app.currentPage()) << c.what;
    }

    // Home arriving again does not remind a second time.
    app.pushNamed("/");
    // This is a second home page on top of "/". The log stays the same, so not even shouldPrompt
    // is asked again.
    app.pushNamed("/home");
    settle();
    EXPECT_EQ(log.calls, c.calls) << c.what;
    settle();
  }
}

TEST(DesktopWindow, OpensAtItsSizeCentredAndCannotShrinkBelowTheMinimum) {
  QWidget window;
  // Set beforehand so that the later check proves initDesktopWindow() clears the maximized state.
  window.setWindowState(Qt::WindowMaximized);
  initDesktopWindow(&window);
  // 1200 x 800, or as much of it as the screen's visible area holds with the frame.
  const QRect available = window.screen()->availableGeometry();
  // A widget has a window handle only once its native window exists, so this can be read only
  // after initDesktopWindow().
  const QMargins frame = window.windowHandle()->frameMargins();
  EXPECT_EQ(window.size(), QSize(1200, 800).boundedTo(available.size().shrunkBy(frame)));
  EXPECT_TRUE(available.contains(window.frameGeometry()));
  EXPECT_EQ(window.minimumSize(), QSize(400, 300));
  EXPECT_EQ(window.windowTitle(), "تلمار");
  EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(window.isVisible());
  window.resize(100, 100);
  EXPECT_EQ(window.size(), QSize(400, 300));

  // Centred in the visible area of the screen that holds the cursor.
  EXPECT_EQ(centredIn({1200, 800}, QRect(1920, 0, 2560, 1400)), QRect(1920 + 680, 300, 1200, 800));
  // The width does not fit here: 1200 px kept whole in an 800 px area would start at x = -200,
  // overhanging equally on both sides. Only the centres are compared.
  EXPECT_EQ(centredIn({1200, 800}, QRect(0, 0, 800, 800)).center(), QRect(0, 0, 800, 800).center());
}

// On the screens schools have, the window and its frame stand whole in the visible area:
// 1200 x 800 where it fits, else as much of it as the area holds, centred; the title bar is
// never above the area's top, even on a screen smaller than the window's least size.
TEST(DesktopWindow, StandsWithItsTitleBarInTheVisibleAreaOfASmallScreen) {
  struct Case {
    const char* what;
    QRect available;
    QMargins frame;
    // The window without its frame; the margins are added around it.
    QRect inside;
  };
  // Margins are given as left, top, right, bottom.
  const QMargins titleBar(1, 31, 1, 1);
  const QMargins thickFrame(8, 31, 8, 8);
  for (const Case& c : {
           Case{"a large screen", QRect(0, 0, 1920, 1040), titleBar, QRect(360, 135, 1200, 800)},
           Case{"a laptop with a taskbar", QRect(0, 0, 1366, 728), thickFrame, QRect(83, 31, 1200, 689)},
           Case{"a laptop without one", QRect(0, 0, 1366, 768), titleBar, QRect(83, 31, 1200, 736)},
           Case{"a projector", QRect(0, 0, 1280, 720), titleBar, QRect(40, 31, 1200, 688)},
           Case{"a second screen", QRect(1920, 40, 1280, 680), titleBar, QRect(1920 + 40, 71, 1200, 648)},
           Case{"a frame not known yet", QRect(0, 0, 1366, 768), QMargins(), QRect(83, 0, 1200, 768)},
           Case{"a screen below the least size", QRect(0, 0, 380, 280), titleBar, QRect(1, 31, 400, 300)},
       }) {
    SCOPED_TRACE(c.what);
    // Worked for the laptop with a taskbar: the height left is 728 - 31 - 8 = 689. With its frame
    // the window is 1216 wide, so it starts at (1366 - 1216) / 2 = 75, and its inside at 75 + 8 =
    // 83. On the smallest screen the least size wins and the frame starts at the area's corner,
    // giving 1, 31.
    const QRect inside = windowPlacement({1200, 800}, {400, 300}, c.available, c.frame);
    EXPECT_EQ(inside, c.inside);
    const QRect outer = inside.marginsAdded(c.frame);
    EXPECT_GE(outer.top(), c.available.top());
    EXPECT_GE(outer.left(), c.available.left());
    // A window held at its least size may overhang to the right and below, so fitting and centring
    // are checked only for the others.
    if (inside.size() != QSize(400, 300)) {
      EXPECT_TRUE(c.available.contains(outer));
      // Whole pixels cannot halve an odd remainder, hence the tolerance of one.
      EXPECT_LE(std::abs(outer.center().x() - c.available.center().x()), 1);
      EXPECT_LE(std::abs(outer.center().y() - c.available.center().y()), 1);
    }
  }
}

TEST(StartupErrorApp, ShowsTheMessageAndItsButtonCloses) {
  int closed = 0;
  StartupErrorApp view(QStringLiteral("رسالة"), [&] { ++closed; });
  view.resize(800, 600);
  view.show();
  EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(view.findChild<QLabel*>("startupErrorTitle")->text(), "تعذّر بدء التطبيق");
  EXPECT_EQ(view.message(), "رسالة");
  EXPECT_EQ(view.closeButton()->text(), "إغلاق");
  QTest::mouseClick(view.closeButton(), Qt::LeftButton);
  EXPECT_EQ(closed, 1);

  const QString general = StartupErrorApp::failureMessage("disk full", "/home/u/crash.log");
  EXPECT_TRUE(general.contains("disk full"));
  // The two characters are Unicode's left-to-right isolate and its end; they keep the path in
  // reading order inside right-to-left text.
  EXPECT_TRUE(general.contains(QString::fromUtf8("\u2066/home/u/crash.log\u2069")));
  EXPECT_FALSE(StartupErrorApp::failureMessage("disk full", "").contains("crash.log"));
}

// By keys alone: the view opens with the keys on its one button, Tab finds no other stop
// (not the scroll area round the column), and Return or Space on "إغلاق" closes.
TEST(StartupErrorApp, TheKeysOpenOnItsButtonAndReturnOrSpaceCloses) {
  int closed = 0;
  StartupErrorApp view(QStringLiteral("رسالة"), [&] { ++closed; });
  view.resize(400, 300);
  view.show();
  view.activateWindow();
  // focusWidget() reports a widget only in the active window, so the focus checks would mean
  // nothing before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  EXPECT_EQ(QApplication::focusWidget(), view.closeButton());
  QTest::keyClick(view.closeButton(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), view.closeButton());
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
    QTest::keyClick(QApplication::focusWidget(), key);
  // The callback only counts and the view stays open, so one view can take all three keys, one
  // close for each.
  EXPECT_EQ(closed, 3);
}

// "إغلاق" is a pill: 40 px high with corners of half that, so its corners show the page
// behind (pale, whatever the smoothing of the curve) while the middle of each edge is its
// purple (a radius above half the height
// would come out square).
TEST(StartupErrorApp, TheCloseButtonIsAPill) {
  StartupErrorApp view(QStringLiteral("رسالة"), [] {});
  view.resize(800, 600);
  view.show();
  QPushButton* close = view.closeButton();
  EXPECT_EQ(close->height(), 40);
  // Grabbed from the view rather than from the button, so that the page behind the corners is in
  // the picture.
  const QImage seen = view.grab(QRect(close->mapTo(&view, QPoint()), close->size())).toImage();
  const QColor purple(0x67, 0x50, 0xA4);
  // The points lie a pixel or three inside the edges, clear of the outermost row and column.
  for (const QPoint inside : {QPoint(seen.width() / 2, 1), QPoint(3, seen.height() / 2),
                              QPoint(seen.width() - 4, seen.height() / 2)})
    EXPECT_EQ(seen.pixelColor(inside), purple) << inside.x() << "," << inside.y();
  // With a radius of 20 the corner circle is centred at 20, 20. The point 1, 1 is about 27 px from
  // it, so outside the fill.
  for (const QPoint corner : {QPoint(1, 1), QPoint(seen.width() - 2, 1), QPoint(1, seen.height() - 2),
                              QPoint(seen.width() - 2, seen.height() - 2)})
    EXPECT_GT(qGray(seen.pixel(corner)), 200)
        << corner.x() << "," << corner.y() << ": the page, not the fill";
}

// The message is 15 px text with lines 1.6 times that apart: 24 px from one line to the next.
TEST(StartupErrorApp, TheMessageLinesAreTwentyFourPixelsApart) {
  const auto messageHeight = [](const QString& message) {
    StartupErrorApp view(message, [] {});
    view.resize(800, 600);
    view.show();
    auto* label = view.findChild<QLabel*>("startupErrorMessage");
    // QFontInfo gives the size of the font really in use, not just the one asked for.
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 15);
    return label->heightForWidth(400);
  };
  // Subtracting two lines from three cancels whatever is fixed in the label's height and leaves
  // the distance of one line: 15 x 1.6 = 24.
  EXPECT_EQ(messageHeight(QStringLiteral("سطر أول\nسطر ثانٍ\nسطر ثالث")) -
                messageHeight(QStringLiteral("سطر أول\nسطر ثانٍ")),
            24);
}
