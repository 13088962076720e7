// The school's profile form opened from the schools card, filled in with a logo, light
// and dark, at 1200 x 800 and 1024 x 700; with VESKAR_SCREENS_DIR set, the images are
// written there as PNG for review.
#include "kit/services/theme_notifier.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/file_dialogs.h"
#include "kit/ui/theme_installer.h"
#include "screen_check.h"
#include "settings/ui/schools_section.h"
#include "settings/ui/settings_page.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_profile_service.h"
#include "store/registry/school_setup.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace veskar;

namespace {

// A round crest on a white square: the logo a school might have.
std::string crestBase64() {
  QImage image(160, 160, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x0F, 0x76, 0x6E));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(16, 16, 128, 128));
  p.setBrush(QColor(0xF5, 0x9E, 0x0B));
  p.drawEllipse(QRectF(56, 56, 48, 48));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toBase64().toStdString();
}

// Answers every file choice with one file.
class ProfileScreensFile : public kit::FileDialogs {
public:
  explicit ProfileScreensFile(QString file) : file_(std::move(file)) {}
  void pickFolder(QWidget*, const QString&, const QString&, Answer answer) override { answer(std::nullopt); }
  void pickFile(QWidget*, const QString&, const QString&, const QStringList&, Answer answer) override {
    answer(file_);
  }

private:
  QString file_;
};

} // namespace

TEST(SchoolProfileScreens, FilledFormInBothThemesAndSizes) {
  store::DatabaseManager::resetForTesting();
  veskar::testing::TempFolder root{"veskar-profile-screens"};
  auto prefs = store::PreferencesStore::open(root.path() / "prefs");
  store::AppDirectories dirs;
  dirs.initialize({root.path() / "support", root.path() / "documents"}, *prefs);
  store::MemoryKeyStorage keys;
  store::RecordStore records(dirs.recordStorePath(), keys);
  records.initialize();
  store::DatabaseManager::initialize(*prefs, {});
  const auto school = store::registerNewSchool("مدرسة النور الثانوية للبنات", 0xFF2563EB, dirs).school;
  ASSERT_TRUE(school);
  store::StoredSchoolProfile profile;
  profile.schoolName = school->name;
  profile.ministryNumber = "40123";
  profile.city = "القاهرة";
  profile.address = "١٢ شارع التحرير، الدقي";
  profile.responsibleContact = "أ. منى السيد — 0100 123 4567";
  profile.logoBase64 = crestBase64();
  store::SchoolProfileService::save(records, school->id, profile);

  settings::SettingsPageContext context;
  context.schoolsSection = [&]() -> QWidget* {
    settings::SchoolsSection::Context section;
    section.dirs = [&dirs]() -> const store::AppDirectories& { return dirs; };
    section.records = [&records]() -> store::RecordStore& { return records; };
    return new settings::SchoolsSection(section);
  };
  for (const bool dark : {false, true}) {
    auto& notifier = kit::ThemeNotifier::themeProvider();
    if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
      SCOPED_TRACE(size.name);
      settings::SettingsPage page(context);
      page.resize(size.size());
      page.show();
      QCoreApplication::processEvents();
      auto* open = page.findChild<QPushButton*>("schoolProfile_0");
      ASSERT_NE(open, nullptr);
      open->click();
      veskar::test::waitUntil([&] { return page.findChild<QWidget*>("schoolProfileForm") != nullptr; });
      for (auto* animation : page.findChildren<QPropertyAnimation*>())
        animation->setCurrentTime(animation->duration());
      QCoreApplication::processEvents();
      // What a person sees: the stored texts in their fields and the logo in its frame.
      EXPECT_EQ(page.findChild<QLineEdit*>("schoolProfileCity")->text(), "القاهرة");
      auto* preview = page.findChild<QLabel*>("schoolProfileLogoPreview");
      const QImage shown = preview->grab().toImage();
      EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0xF5, 0x9E, 0x0B));
      // The ministry number's digits stand at the right, where the form's other texts start.
      auto* ministry = page.findChild<QLineEdit*>("schoolProfileMinistryNumber");
      const QImage field = ministry->grab().toImage();
      const QColor ink = ministry->palette().color(QPalette::Text);
      long inkX = 0, inkPixels = 0;
      for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
          const QColor c = field.pixelColor(x, y);
          if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                  std::abs(c.blue() - ink.blue()) <
              60) {
            inkX += x;
            ++inkPixels;
          }
        }
      ASSERT_GT(inkPixels, 0) << "the ministry number is not drawn";
      EXPECT_GT(inkX / inkPixels, field.width() / 2) << "the number stands at the left";
      // Save and cancel stay whole in the window, however much of the form must scroll.
      for (const char* name : {"schoolProfileSave", "schoolProfileCancel"}) {
        auto* button = page.findChild<QPushButton*>(name);
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(page.rect().contains(QRect(button->mapTo(&page, QPoint(0, 0)), button->size()))) << name;
      }
      veskar::testing::checkScreen(
          &page, QStringLiteral("school-profile-%1-%2.png").arg(size.name, dark ? "dark" : "light"));
      page.findChild<QPushButton*>("schoolProfileCancel")->click();
      QCoreApplication::processEvents();
    }
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  records.close();
  store::DatabaseManager::resetForTesting();
}

// A text file named .png refused at the smallest window: the message shows under the
// logo's button, scrolled into view.
TEST(SchoolProfileScreens, RefusedLogoAtTheSmallestWindow) {
  store::DatabaseManager::resetForTesting();
  veskar::testing::TempFolder root{"veskar-profile-screens"};
  auto prefs = store::PreferencesStore::open(root.path() / "prefs");
  store::AppDirectories dirs;
  dirs.initialize({root.path() / "support", root.path() / "documents"}, *prefs);
  store::MemoryKeyStorage keys;
  store::RecordStore records(dirs.recordStorePath(), keys);
  records.initialize();
  store::DatabaseManager::initialize(*prefs, {});
  ASSERT_TRUE(store::registerNewSchool("مدرسة النور الثانوية للبنات", 0xFF2563EB, dirs).school);
  ProfileScreensFile notAPicture(QString::fromStdString(root.write("شعار.png", "نص وليس صورة").string()));
  settings::SettingsPageContext context;
  context.schoolsSection = [&]() -> QWidget* {
    settings::SchoolsSection::Context section;
    section.dirs = [&dirs]() -> const store::AppDirectories& { return dirs; };
    section.records = [&records]() -> store::RecordStore& { return records; };
    section.files = [&notAPicture]() -> kit::FileDialogs& { return notAPicture; };
    return new settings::SchoolsSection(section);
  };
  for (const bool dark : {false, true}) {
    auto& notifier = kit::ThemeNotifier::themeProvider();
    if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    settings::SettingsPage page(context);
    page.resize(veskar::testing::kSmallestWindow.size());
    page.show();
    QCoreApplication::processEvents();
    page.findChild<QPushButton*>("schoolProfile_0")->click();
    veskar::test::waitUntil([&] { return page.findChild<QWidget*>("schoolProfileForm") != nullptr; });
    for (auto* animation : page.findChildren<QPropertyAnimation*>())
      animation->setCurrentTime(animation->duration());
    QCoreApplication::processEvents();
    auto* pick = page.findChild<QPushButton*>("schoolProfilePickLogo");
    page.findChild<QScrollArea*>("appDialogScroll")->ensureWidgetVisible(pick, 0, 0);
    pick->click();
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    auto* error = page.findChild<QLabel*>("schoolProfileLogoError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(error->visibleRegion().isEmpty()) << "the refusal is out of view";
    EXPECT_EQ(error->visibleRegion().boundingRect(), error->rect()) << "the refusal is partly hidden";
    veskar::testing::checkScreen(
        &page, QStringLiteral("school-profile-logo-refused-1024-%1.png").arg(dark ? "dark" : "light"));
    page.findChild<QPushButton*>("schoolProfileCancel")->click();
    QCoreApplication::processEvents();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  records.close();
  store::DatabaseManager::resetForTesting();
}
