// The settings page's stated measures on the page itself, as a teacher opens it: the gaps
// of its header and of the wipe confirmation, and the backup's passphrase dialog in a
// centred dialog and in the sheet of a narrow window.
#include "core/services/worker_pool.h"
#include "kit/services/app_theme.h"
#include "kit/services/theme_notifier.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/theme_installer.h"
#include "settings/ui/files_backup_section.h"
#include "settings/ui/reset_data_section.h"
#include "settings/ui/settings_page.h"
#include "settings_home.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace veskar;
using namespace veskar::settings;

namespace {

// An update check that never answers.
class SettingsMeasuresUpdates : public UpdateService {
public:
  void checkForUpdate(std::function<void(UpdateCheckResult)> done) override { pending = std::move(done); }
  std::function<void(UpdateCheckResult)> pending;
};

class SettingsMeasures : public ::testing::Test, protected veskar::testing::SettingsHome {
protected:
  SettingsMeasures() : SettingsHome("veskar-settings-measures") {}
  void SetUp() override {
    kit::installAppTheme(kit::AppTheme::lightTheme());
    files.dirs = &dirs;
    files.target = [this] {
      return BackupTarget{recordStore.get(), prefs.get(), dirs.backupsPath(), dirs.tempPath()};
    };
    files.openFolder = [](const QString&) {};
    files.exit = [](int) {};
    files.recordBackupSuccess = [] {};
  }
  void TearDown() override {
    view.reset();
    veskar::waitForWorkers();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::installAppTheme(kit::AppTheme::lightTheme());
    recordStore->close();
  }
  // The page with every section in a window of `size`.
  SettingsPage* open(QSize size) {
    view.reset();
    SettingsPageContext context;
    context.updates = &updates;
    context.filesAndBackupSection = [this] { return new FilesAndBackupSection(files); };
    context.resetSection = [this] {
      return new ResetDataSection({[this] {
                                     return ResetTarget{recordStore.get(), &dirs, prefs.get()};
                                   },
                                   [](int) {}});
    };
    view = std::make_unique<SettingsPage>(context);
    view->resize(size);
    view->show();
    veskar::waitForWorkers(); // the folder's size is read
    QApplication::processEvents();
    return view.get();
  }
  // Presses the named button and lets the dialog it opens slide in.
  void press(const char* button) {
    QTest::mouseClick(view->findChild<QPushButton*>(button), Qt::LeftButton);
    for (int round = 0; round < 2; ++round) {
      for (auto* slide : view->findChildren<QPropertyAnimation*>())
        slide->setCurrentTime(slide->duration());
      QApplication::processEvents();
    }
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    return view->findChild<T*>(name);
  }
  // From the bottom of `upper` to the top of `lower`, as the window shows them.
  int gap(QWidget* upper, QWidget* lower) const {
    return lower->mapTo(view.get(), QPoint()).y() - upper->mapTo(view.get(), QPoint(0, upper->height())).y();
  }

  FilesBackupContext files;
  SettingsMeasuresUpdates updates;
  std::unique_ptr<SettingsPage> view;
};

// The colour of the text of `label` as the window draws it: its darkest pixel on a light
// ground, its brightest on a dark one.
QColor drawnTextColour(QWidget* window, QLabel* label, bool dark) {
  const QImage shot = window->grab(QRect(label->mapTo(window, QPoint()), label->size())).toImage();
  QColor extreme = shot.pixelColor(0, 0);
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (dark ? c.lightness() > extreme.lightness() : c.lightness() < extreme.lightness()) extreme = c;
    }
  return extreme;
}

// "2 pixels under" the title and "a gap of g" before the sections, and in the wipe
// confirmation the label 12 below the text and the field 8 below the label: no spacing of
// a layout's own on top of them, at the opening and the smallest windows.
TEST_F(SettingsMeasures, StatedGapsAreTheWholeGap) {
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(size.width());
    open(size);
    auto* title = find<QLabel>("settingsTitle");
    auto* subtitle = find<QLabel>("settingsSubtitle");
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(gap(title, subtitle), 2);
    const auto columns = view->columns();
    ASSERT_FALSE(columns.empty());
    for (const auto& column : columns) {
      ASSERT_FALSE(column.empty());
      EXPECT_EQ(gap(subtitle, column.front()), SettingsPage::layoutFor(size.width()).gap);
    }

    press("resetButton");
    auto* text = find<QScrollArea>("resetConfirmScroll");
    auto* label = find<QLabel>("resetConfirmLabel");
    auto* field = find<QLineEdit>("resetConfirmField");
    ASSERT_TRUE(text && label && field);
    EXPECT_EQ(gap(text, label), 12);
    EXPECT_EQ(gap(label, field), 8);
  }
}

// The backup's passphrase dialog: 360 wide when centred, as wide as its sheet on a narrow
// window (560 as a teacher may leave it, 400 the narrowest), its message whole in small
// type without scrolling, and each field's name standing above it once it is typed in.
TEST_F(SettingsMeasures, ThePassphraseDialogShowsItsWholeMessageAndNamesItsFields) {
  struct Case {
    QSize window;
    bool sheet;
  };
  const int small = kit::AppTheme::current().font(kit::TextStyle::bodySmall).pixelSize();
  for (const Case k :
       {Case{{1200, 800}, false}, Case{{1024, 700}, false}, Case{{560, 800}, true}, Case{{400, 700}, true}}) {
    SCOPED_TRACE(k.window.width());
    open(k.window);
    press("backupNowButton");
    auto* route = view->findChild<kit::AppDialogRoute*>();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->isCompact(), k.sheet);
    auto* body = find("passphraseDialog");
    auto* message = find<QLabel>("passphraseMessage");
    ASSERT_TRUE(body && message);
    auto* scroll = route->panel()->findChild<QScrollArea*>("appDialogScroll");
    ASSERT_NE(scroll, nullptr);
    if (k.sheet) {
      EXPECT_EQ(body->width(), scroll->widget()->width());
      EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
      const QMargins padding = route->panel()->layout()->contentsMargins();
      EXPECT_EQ(scroll->width(), route->panel()->width() - padding.left() - padding.right());
      EXPECT_EQ(route->panel()->width(), k.window.width());
    } else {
      EXPECT_EQ(body->width(), 360);
    }
    // The whole message, in the small type, nothing of it scrolled away.
    EXPECT_EQ(message->fontInfo().pixelSize(), small);
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(message->visibleRegion().boundingRect(), message->rect());

    for (const auto& [name, title] :
         {std::pair{"passphraseField", "كلمة المرور"}, std::pair{"confirmField", "تأكيد كلمة المرور"}}) {
      auto* field = find<QLineEdit>(name);
      ASSERT_NE(field, nullptr) << name;
      QTest::keyClicks(field, QStringLiteral("secret passphrase"));
      QApplication::processEvents();
      EXPECT_EQ(field->width(), body->width())
          << name << ": the fields fill the content, no margins of its own";
      // 25 from the panel's edge, as in every centred dialog: its border and the padding.
      if (!k.sheet) {
        EXPECT_EQ(route->panel()->mapFromGlobal(field->mapToGlobal(QPoint(field->width(), 0))).x(),
                  route->panel()->width() - 25)
            << name;
      }
      auto* label = find<QLabel>((std::string(name) + "Label").c_str());
      ASSERT_NE(label, nullptr) << name;
      EXPECT_TRUE(label->isVisible()) << name;
      EXPECT_EQ(label->text(), QString::fromUtf8(title));
      EXPECT_GE(gap(label, field), 0) << name << ": above its field";
      EXPECT_LE(gap(label, field), 8) << name;
      EXPECT_EQ(label->mapTo(view.get(), QPoint(label->width(), 0)).x(),
                field->mapTo(view.get(), QPoint(field->width(), 0)).x())
          << name << ": at the field's start";
    }
    QTest::mouseClick(find<QPushButton>("passphraseCancel"), Qt::LeftButton);
    QApplication::processEvents();
  }
}

// The message is "muted": drawn in the theme's muted text colour, not the plain one, in
// both themes.
TEST_F(SettingsMeasures, ThePassphraseMessageIsDrawnMuted) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    auto& notifier = kit::ThemeNotifier::themeProvider();
    if ((notifier.state().mode == kit::AppThemeMode::dark) != dark) notifier.toggleTheme();
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    open(QSize(1200, 800));
    press("backupNowButton");
    auto* message = find<QLabel>("passphraseMessage");
    ASSERT_NE(message, nullptr);
    const QColor muted = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
    const QColor drawn = drawnTextColour(view.get(), message, dark);
    EXPECT_LE(std::abs(drawn.red() - muted.red()) + std::abs(drawn.green() - muted.green()) +
                  std::abs(drawn.blue() - muted.blue()),
              36)
        << "drawn " << drawn.name().toStdString() << ", muted " << muted.name().toStdString();
  }
  auto& notifier = kit::ThemeNotifier::themeProvider();
  if (notifier.state().mode == kit::AppThemeMode::dark) notifier.toggleTheme();
}

} // namespace
