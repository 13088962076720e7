// Draws the update offer in each of its states and the update banner, light and
// dark, compact and wide; with VESKAR_SCREENS_DIR set, the images are written there
// as PNG for review.
#include "kit/services/theme_notifier.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/theme_installer.h"
#include "resize_walk.h"
#include "screen_check.h"
#include "settings/ui/update_dialog.h"
#include "support/wait.h"
#include "update_fake.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veskar;
using settings::UpdateBanner;
using settings::UpdateDialog;
using settings::UpdateInfo;

namespace {

// Every picture in the first test goes through here. Jumping each property animation under the
// window to its full duration makes the picture independent of when it is taken; without it, a
// dialog could be caught half way through its entrance.
void updateScreensCheck(QWidget* window, const QString& name) {
  for (auto* animation : window->findChildren<QPropertyAnimation*>())
    animation->setCurrentTime(animation->duration());
  // Lets the layout and repaint work queued by the jump run before the window is checked.
  QCoreApplication::processEvents();
  veskar::testing::checkScreen(window, name + ".png");
}

// The notifier can only be toggled, not set, so it is toggled just when its mode differs from the
// one asked for. The theme is then installed in either case, which keeps the two in step.
void useTheme(bool dark) {
  auto& notifier = kit::ThemeNotifier::themeProvider();
  if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
}

// Shared by both tests and never changed; a case that needs other contents takes a copy.
const UpdateInfo offer{
    "1.2",
    12,
    9,
    "https://example.invalid/setup.exe",
    QString("ab"),
    QString("تحسين سرعة قراءة الأوراق الممسوحة.\nإصلاح أخطاء في تصدير النتائج إلى جداول البيانات.\n"
            "ترتيب أوضح لصفحة الإعدادات.")};

} // namespace

TEST(UpdateScreens, OfferStatesAndBannerInBothThemesAndSizes) {
  enum class State { offer, percent, unknown, error, mandatory };
  const std::pair<State, const char*> states[] = {{State::offer, "offer"},
                                                  {State::percent, "downloading"},
                                                  {State::unknown, "downloading-unknown"},
                                                  {State::error, "error"},
                                                  {State::mandatory, "mandatory"}};
  for (const bool dark : {false, true}) {
    useTheme(dark);
    for (const auto& screen : veskar::testing::screenSizes({{420, 760, "compact"}})) {
      const QSize size = screen.size();
      const QString suffix = QString("-%1-%2").arg(screen.name, dark ? "dark" : "light");
      for (const auto& [state, name] : states) {
        SCOPED_TRACE(name);
        // A new window and a new fake for each state, so no progress or error carries over from
        // the state before.
        QWidget window;
        window.resize(size);
        window.setAutoFillBackground(true);
        window.show();
        veskar::testing::FakeDownloads service;
        kit::AppDialogRoute* route = UpdateDialog::show(&window, offer, state == State::mandatory, &service);
        ASSERT_NE(route, nullptr);
        if (state == State::percent || state == State::unknown || state == State::error) {
          // The three download states begin with the user's click, then are driven by calling the
          // fake's callbacks by hand, so no network or timing is involved.
          route->findChild<QPushButton*>("updateNowButton")->click();
          // The numbers agree with each other: 10485760 of 52428800 bytes is 10 MiB of 50 MiB, a
          // fraction of 0.2.
          if (state == State::percent) service.onProgress(0.2, 10485760, 52428800);
          // 3 MiB have arrived, with -1 for both the fraction and the total because the full size
          // is not known.
          if (state == State::unknown) service.onProgress(-1, 3145728, -1);
          if (state == State::error) service.onDone({std::nullopt, "انتهت مهلة الاتصال بخادم التحديثات"});
        }
        updateScreensCheck(&window, QString("update-%1%2").arg(name, suffix));
        route->dismiss();
        // The open state is asked of the class, not of one window, so the dialog must be gone
        // before the next one is shown and before this window and its fake leave scope.
        veskar::test::waitUntil([] { return !UpdateDialog::isOpen(); });
      }

      QWidget page;
      page.resize(size.width(), 160);
      page.setAutoFillBackground(true);
      auto* column = new QVBoxLayout(&page);
      veskar::testing::FakeDownloads service;
      column->addWidget(new UpdateBanner(offer, &service, {}, &page));
      // A copy without notes, so that one picture shows the banner both with and without them.
      UpdateInfo bare = offer;
      bare.notesAr.reset();
      column->addWidget(new UpdateBanner(bare, &service, {}, &page));
      // Takes up the spare height of the page, so the banners stay at the top and are not
      // stretched.
      column->addStretch(1);
      page.show();
      updateScreensCheck(&page, "update-banner" + suffix);
    }
  }
  // The theme belongs to the whole application, so the dark one of the last round is not left to
  // later tests.
  useTheme(false);
}

// The offer while it downloads, and the required update, follow the window through the
// resize walk: the progress of the download and the title stay on view, the notes box
// scrolls only where the dialog does not, and the required update's message keeps its
// lines.
TEST(UpdateScreens, TheDownloadAndTheRequiredUpdateFollowTheResizeWalk) {
  useTheme(false);
  for (const bool mandatory : {false, true}) {
    SCOPED_TRACE(mandatory ? "required" : "downloading");
    QWidget window;
    window.resize(veskar::testing::kOpeningWindow.size());
    window.setAutoFillBackground(true);
    window.show();
    veskar::testing::FakeDownloads service;
    kit::AppDialogRoute* route = UpdateDialog::show(&window, offer, mandatory, &service);
    ASSERT_NE(route, nullptr);
    if (!mandatory) {
      // Only the optional offer is moved on to downloading; the required one is walked just as it
      // opens.
      route->findChild<QPushButton*>("updateNowButton")->click();
      service.onProgress(0.2, 10485760, 52428800);
    }
    veskar::testing::walkThroughSizes(&window, mandatory ? "update-required" : "update-downloading",
                                      [&](const veskar::testing::ScreenSize&) {
                                        // Looked up anew at each size, since a resize may have
                                        // started or created animations after the last step.
                                        for (auto* animation : window.findChildren<QPropertyAnimation*>())
                                          animation->setCurrentTime(animation->duration());
                                        QCoreApplication::processEvents();
                                        // The required update's message keeps every line it
                                        // lays out at its width.
                                        auto* message = route->findChild<QLabel*>("appDialogMessage");
                                        // A failure here leaves only this callback, not the test:
                                        // it guards the calls below, and the walk goes on.
                                        ASSERT_NE(message, nullptr);
                                        // A label squeezed by its layout would cut text off: if
                                        // its text needs 60 pixels at the present width and it is
                                        // given 40, this fails.
                                        EXPECT_GE(message->height(),
                                                  message->heightForWidth(message->width()));
                                      });
    route->dismiss();
    veskar::test::waitUntil([] { return !UpdateDialog::isOpen(); });
  }
}
