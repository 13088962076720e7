/*
 * Tests the reset feature at two levels: AppResetService::wipeAllData called directly, and
 * ResetDataSection driven through its buttons and dialogs. The fixture seeds boxes, folders and
 * preferences with recognisable data, and each test then checks what is gone, what stays, or what
 * the window shows. In the interface tests a click on the reset button opens a confirmation, a
 * typed word unlocks it, and the outcome is a restart dialog or an error toast. Dialogs and toasts
 * may appear later than the click, so the tests poll with waitUntil before touching them.
 */
#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/button_spinner.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_installer.h"
#include "settings/ui/reset_data_section.h"
#include "settings/ui/settings_icons.h"
#include "settings_home.h"
#include "support/log_capture.h"
#include "support/painted_colour.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace veskar;
using namespace veskar::settings;
using veskar::test::waitUntil;

namespace {

// Returns an empty string while no toast, or no message label inside it, exists, so it can be
// polled from waitUntil before the toast appears.
QString resetSectionToastText() {
  QFrame* toast = kit::AppToast::current();
  if (toast == nullptr) return {};
  auto* message = toast->findChild<kit::LineClampLabel*>("appToastMessage");
  return message ? message->text() : QString();
}

// Whether any pixel of `image` is `colour` (antialiased edges aside, an icon's body is).
bool hasColour(const QImage& image, const QColor& colour) {
  // Both sides get full alpha before the colours are compared, so alpha needs its own test: a
  // pixel of the right RGB at alpha 128 passes the first condition and fails the second.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000u) == (colour.rgb() | 0xFF000000u) &&
          qAlpha(image.pixel(x, y)) == 255)
        return true;
  return false;
}

std::string fileText(const fs::path& path) {
  // Binary mode keeps the bytes exactly as stored, which a search through box files depends on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Seeds every place a reset must reach. All the record and setting values contain "SECRET", so one
// search string covers them all. The store, folders and preferences come from the SettingsHome
// base, which is destroyed after the window member, so a section parented to the window goes
// before the data it points at.
class ResetFixture : public ::testing::Test, protected veskar::testing::SettingsHome {
protected:
  ResetFixture() : SettingsHome("veskar-reset") {}
  void SetUp() override {
    recordStore->getBox("students")->put("s_1", {{"name", "SECRET-STUDENT"}});
    recordStore->getBox("committees")->put("s_c", {{"name", "SECRET-COMMITTEE"}});
    recordStore->ensureBoxOpen("exam_sessions")->put("s_x", {{"name", "SECRET-SESSION"}});
    recordStore->getSettingsBox()->put("org_structure_s", "SECRET-SETTING");
    // Copies of unreadable records: one box open, one only on disk.
    recordStore->ensureBoxOpen("students_quarantine")->put("s_2", {{"data", "SECRET-QUARANTINED"}});
    recordStore->ensureBoxOpen("exams_quarantine")->put("s_e", {{"data", "SECRET-QUARANTINED"}});
    // Closing the box leaves its record on disk only, so a wipe that walked just the open boxes
    // would miss it.
    recordStore->getBox("exams_quarantine")->close();
    std::ofstream(dirs.backupsPath() / "veskar_backup_x.vskrbak") << "x";
    fs::create_directories(dirs.schoolsPath() / "مدرسة" / "تقارير");
    std::ofstream(dirs.cachePath() / "c.bin") << "c";
    prefs->setString("omr_databases", "[]");
    prefs->setString("terms_accepted_version", "3");
    // This is the one seeded preference that has to survive the wipe.
    prefs->setBool(store::AppDirectories::kMigratedKey, true);
    kit::AppToast::setHost(&window);
    window.resize(900, 700);
  }
  void TearDown() override {
    // The host is set through a static call while the window dies with the fixture, so it is
    // detached here to leave no pointer to a destroyed widget.
    kit::AppToast::setHost(nullptr);
    recordStore->close();
  }
  // Hands out plain pointers without ownership; they hold only as long as the fixture does.
  ResetTarget target() { return {recordStore.get(), &dirs, prefs.get()}; }

  QWidget window;
};

TEST_F(ResetFixture, WipeEmptiesBoxesFilesAndPreferencesButTheFolderPlace) {
  ResetTarget t = target();
  AppResetService::wipeAllData(t);
  for (const char* name : AppResetService::kBoxes)
    EXPECT_EQ(recordStore->ensureBoxOpen(name)->size(), 0u) << name;
  // Settings live in a box of their own and are checked separately from the kBoxes loop.
  EXPECT_EQ(recordStore->getSettingsBox()->size(), 0u);
  for (const char* quarantine : {"students_quarantine", "exams_quarantine"})
    EXPECT_EQ(recordStore->ensureBoxOpen(quarantine)->size(), 0u) << quarantine;
  EXPECT_FALSE(fs::exists(dirs.recordStorePath() / "grades_quarantine.hive")); // none is made
  EXPECT_TRUE(fs::exists(dirs.recordStorePath() / "classes_legacy.hive"));
  for (const auto& file : fs::directory_iterator(dirs.recordStorePath()))
    EXPECT_EQ(fileText(file.path()).find("SECRET"), std::string::npos) << file.path();
  // Box files are encrypted: the records are also gone from the decoded store.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dirs.documentsPath()))
    left.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so both lists are sorted before they are compared.
  // Equality then means exactly these four folders: a missing one fails as surely as a leftover.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {"القوالب", "المدارس", "المؤقتة", "النسخ الاحتياطية"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  // fs::is_empty throws for a path that does not exist, so this also proves the folders themselves
  // are still there, although the schools folder held a nested tree.
  for (const auto& folder : {dirs.schoolsPath(), dirs.backupsPath(), dirs.cachePath()})
    EXPECT_TRUE(fs::is_empty(folder)) << folder;
  EXPECT_EQ(prefs->getKeys(), std::vector<std::string>{store::AppDirectories::kMigratedKey});
}

// With the data folder moved, the preference naming its root must survive too; losing it would
// make the app forget where the user's folder is.
TEST_F(ResetFixture, AMovedDataFolderIsEmptiedInPlaceAndKept) {
  fs::create_directories(root / "chosen");
  dirs.changeUserDataLocation(root / "chosen");
  std::ofstream(dirs.schoolsPath() / "x.txt") << "x";
  ResetTarget t = target();
  AppResetService::wipeAllData(t);
  EXPECT_EQ(prefs->getString(store::AppDirectories::kUserDataRootKey), (root / "chosen").string());
  EXPECT_EQ(dirs.documentsPath(), root / "chosen" / "فيسكار");
  EXPECT_TRUE(fs::is_empty(dirs.schoolsPath()));
}

TEST_F(ResetFixture, SectionAsksForTheWordThenOnlyARestartRemains) {
  // Collects the codes passed to the exit callback, so the restart button can be pressed without
  // ending the test process.
  std::vector<int> exits;
  auto* section =
      new ResetDataSection({[this] { return target(); }, [&](int c) { exits.push_back(c); }}, &window);
  section->resize(600, 400);
  window.show();
  section->findChild<QPushButton*>("resetButton")->click();
  waitUntil([&] { return window.findChild<QLineEdit*>("resetConfirmField") != nullptr; });
  auto* field = window.findChild<QLineEdit*>("resetConfirmField");
  auto* confirm = window.findChild<QPushButton*>("resetConfirm");
  // Blanks around the word are ignored, but a trailing dot, a doubled word or a missing letter
  // keeps the button disabled. The last entry must be a valid one, because click() does nothing on
  // a disabled button and the next step confirms with whatever was typed last.
  for (const auto& [typed, enabled] : std::vector<std::pair<QString, bool>>{{"", false},
                                                                            {"حذف.", false},
                                                                            {"حذف حذف", false},
                                                                            {"حذ", false},
                                                                            {"  حذف  ", true},
                                                                            {"حذف", true}}) {
    field->setText(typed);
    EXPECT_EQ(confirm->isEnabled(), enabled) << typed.toStdString();
  }
  confirm->click();
  // Busy: a spinner turns beside "جاري الحذف…" on the disabled button.
  auto* button = section->findChild<QPushButton*>("resetButton");
  // No events are processed between the click and these checks, so the busy state must be set
  // within the click itself.
  EXPECT_EQ(button->text(), "جاري الحذف…");
  EXPECT_FALSE(button->isEnabled());
  ASSERT_NE(kit::ButtonSpinner::of(button), nullptr);
  EXPECT_TRUE(kit::ButtonSpinner::of(button)->spinning());
  waitUntil([&] { return window.findChild<QPushButton*>("restartButton") != nullptr; });
  EXPECT_EQ(window.findChild<QLabel*>("restartDialogTitle")->text(), "تمت إعادة التعيين");
  // A green check above the title, both on the dialog's middle line, and the power icon
  // on the only button.
  auto* mark = window.findChild<QLabel*>("restartDialogMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  {
    auto* title = window.findChild<QLabel*>("restartDialogTitle");
    QWidget* panel = window.findChild<QWidget*>("appDialogPanel");
    ASSERT_NE(panel, nullptr);
    // Both rectangles are mapped into the panel's coordinates, since the labels' own positions are
    // relative to their parents and could not be compared.
    const QRect markAt(mark->mapTo(panel, QPoint(0, 0)), mark->size());
    const QRect titleAt(title->mapTo(panel, QPoint(0, 0)), title->size());
    EXPECT_LE(markAt.bottom(), titleAt.top());
    // The ink of the mark and of the title's words is centred across the panel.
    const QImage shot = panel->grab().toImage();
    // Finds the leftmost and rightmost pixels that differ clearly from the background, sampled
    // just inside the band's corner, and returns their midpoint. Ink from x = 180 to 219 gives
    // 199, within the tolerance of 3 around the centre 200 of a 400 pixel wide panel. Measuring
    // ink rather than label rectangles catches text that sits off-centre inside a wide label.
    const auto inkMiddle = [&](const QRect& band) {
      const QColor ground = shot.pixelColor(band.left() + 1, band.top() + 1);
      int left = shot.width(), right = -1;
      for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
          if (veskar::testing::colourDistance(shot.pixelColor(x, y), ground) > 80) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      return (left + right) / 2;
    };
    // The bands span the panel's width less one column at each side: for 400 pixels, x runs from 1
    // to 398.
    const QRect markBand(1, markAt.top(), shot.width() - 2, markAt.height());
    const QRect titleBand(1, titleAt.top(), shot.width() - 2, titleAt.height());
    EXPECT_NEAR(inkMiddle(markBand), shot.width() / 2, 3);
    EXPECT_NEAR(inkMiddle(titleBand), shot.width() / 2, 3);
  }
  EXPECT_TRUE(
      hasColour(mark->pixmap().toImage(), kit::AppColors::successOf(kit::AppTheme::current().palette())));
  EXPECT_FALSE(window.findChild<QPushButton*>("restartButton")->icon().isNull());
  // Escape must not dismiss the dialog: after a wipe, restarting is the only way on.
  QTest::keyClick(window.findChild<QPushButton*>("restartButton")->parentWidget(), Qt::Key_Escape);
  ASSERT_NE(window.findChild<QPushButton*>("restartButton"), nullptr);
  window.findChild<QPushButton*>("restartButton")->click();
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(recordStore->getBox("students")->size(), 0u);
}

// The danger zone's hint carries a warning sign; the confirmation's text runs at line
// height 1.6 and, in a low window, scrolls on its own while the field and the buttons
// stay in view.
TEST_F(ResetFixture, ConfirmationTextScrollsInALowWindowAndTheHintWarns) {
  // Fixes the theme first, because the expected icon below is drawn in the current theme's error
  // colour and compared pixel by pixel.
  kit::installAppTheme(kit::AppTheme::lightTheme());
  auto* section = new ResetDataSection({[this] { return target(); }, [](int) {}}, &window);
  section->resize(600, 400);
  window.show();
  const QColor error = kit::AppTheme::current().color(&kit::ColorScheme::error);
  auto* hintIcon = section->findChild<QWidget*>("settingsHint")->findChild<QLabel*>();
  EXPECT_EQ(hintIcon->pixmap().toImage(),
            settingsIcon(SettingsIcon::warning, error).pixmap(16, 16).toImage());

  // The tall window has room for the whole text; the low one forces it to scroll.
  for (const int height : {800, 360}) {
    SCOPED_TRACE(height);
    window.resize(900, height);
    section->findChild<QPushButton*>("resetButton")->click();
    waitUntil([&] { return window.findChild<QLineEdit*>("resetConfirmField") != nullptr; });
    // Gives the layout a few rounds of events to settle before sizes are measured.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    auto* scroll = window.findChild<QScrollArea*>("resetConfirmScroll");
    auto* text = window.findChild<QLabel*>("resetConfirmText");
    ASSERT_TRUE(scroll && text);
    // Nine lines, 1.6 times the font's size apart.
    EXPECT_GE(text->heightForWidth(scroll->viewport()->width()),
              9 * 1.6 * text->fontInfo().pixelSize() * 0.95);
    // Nothing left over: the text takes what its lines need.
    EXPECT_LE(scroll->height(), text->heightForWidth(scroll->viewport()->width()));
    if (height == 800) {
      // Together with the height limit above, a zero scroll range means the area fits the text
      // exactly, neither cutting it nor leaving a gap.
      EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    } else {
      EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    }
    for (const char* name : {"resetConfirmField", "resetConfirm", "resetCancel"}) {
      auto* w = window.findChild<QWidget*>(name);
      // Containment checks the geometry against the window, and the visible region then rules out
      // a widget that a parent clips away entirely.
      EXPECT_TRUE(window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()))) << name;
      EXPECT_FALSE(w->visibleRegion().isEmpty()) << name;
    }
    auto* label = window.findChild<QLabel*>("resetConfirmLabel");
    EXPECT_EQ(label->text(), "اكتب \"حذف\" للتأكيد:");
    EXPECT_LT(label->fontInfo().pixelSize(), text->fontInfo().pixelSize());
    EXPECT_EQ(label->font().weight(), QFont::DemiBold);
    window.findChild<QPushButton*>("resetCancel")->click();
    // The old field must be gone before the next round, or that round's wait would end at once on
    // the dialog being closed.
    waitUntil([&] { return window.findChild<QLineEdit*>("resetConfirmField") == nullptr; });
  }
}

TEST_F(ResetFixture, UninitialisedFoldersFailWithAToastAndTheButtonBack) {
  // Never initialised, so the wipe throws when it needs the folders, and the section has to turn
  // that into a toast.
  store::AppDirectories blank;
  auto* section = new ResetDataSection({[&] {
                                          return ResetTarget{recordStore.get(), &blank, prefs.get()};
                                        },
                                        [](int) {}},
                                       &window);
  window.show();
  section->findChild<QPushButton*>("resetButton")->click();
  waitUntil([&] { return window.findChild<QPushButton*>("resetConfirm") != nullptr; });
  window.findChild<QLineEdit*>("resetConfirmField")->setText("حذف");
  window.findChild<QPushButton*>("resetConfirm")->click();
  waitUntil([&] { return resetSectionToastText() == "فشلت إعادة تعيين التطبيق. حاول مرة أخرى."; });
  EXPECT_TRUE(section->findChild<QPushButton*>("resetButton")->isEnabled());
  EXPECT_FALSE(kit::ButtonSpinner::of(section->findChild<QPushButton*>("resetButton"))->spinning());
  EXPECT_EQ(prefs->getString("terms_accepted_version"), "3"); // preferences come last
  // The same target is wiped directly to pin down the exception behind the toast; FAIL() is
  // reached only if nothing is thrown.
  ResetTarget t{recordStore.get(), &blank, prefs.get()};
  try {
    AppResetService::wipeAllData(t);
    FAIL();
  } catch (const store::DirectoryStateError& e) {
    EXPECT_STREQ(e.what(), "AppDirectories not initialized. Call initialize() first.");
  }
}

} // namespace
