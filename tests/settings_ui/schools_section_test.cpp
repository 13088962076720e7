// The schools card of the settings: switch, rename and add, through the real dialogs.
#include "kit/ui/app_toast.h"
#include "settings/ui/schools_section.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "support/dialog_driver.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace fs = std::filesystem;
using namespace veskar;
using namespace veskar::settings;
using veskar::test::waitUntil;

namespace {

class SchoolsSectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    store::DatabaseManager::resetForTesting();
    prefs = store::PreferencesStore::open(root / "prefs");
    dirs.initialize({root / "support", root / "documents"}, *prefs);
    store::DatabaseManager::initialize(*prefs, {});
    nour = *store::registerNewSchool("مدرسة النور", 0xFF2563EB, dirs).school;
    fajr = *store::registerNewSchool("مدرسة الفجر", 0xFF059669, dirs).school;
    kit::AppToast::setHost(&window);
    window.resize(1024, 700);
    SchoolsSection::Context context;
    context.dirs = [this]() -> const store::AppDirectories& { return dirs; };
    section = new SchoolsSection(context, &window);
    section->resize(600, 400);
    window.show();
    settle();
  }
  void TearDown() override {
    kit::AppToast::setHost(nullptr);
    delete section;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store::DatabaseManager::resetForTesting();
  }
  static void settle() {
    for (int i = 0; i < 4; ++i)
      QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QWidget* row(int i) { return section->findChild<QWidget*>(QStringLiteral("schoolRow_%1").arg(i)); }
  // Opens the rename dialog of row `i`, types `name` and presses Enter.
  void rename(int i, const QString& name) {
    QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("schoolRename_%1").arg(i)),
                      Qt::LeftButton);
    waitUntil([&] { return window.findChild<QLineEdit*>("renameSchoolName") != nullptr; });
    auto* field = window.findChild<QLineEdit*>("renameSchoolName");
    field->selectAll();
    typeInto(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }
  // Arabic letters as the keyboard sends them (QTest::keyClicks knows only ASCII).
  static void typeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  QLabel* dialogError() { return window.findChild<QLabel*>("renameSchoolError"); }

  veskar::testing::TempFolder root{"veskar-schools"};
  std::unique_ptr<store::PreferencesStore> prefs;
  store::AppDirectories dirs;
  store::DatabaseModel nour, fajr;
  QWidget window;
  SchoolsSection* section = nullptr;
};

TEST_F(SchoolsSectionTest, RowsShowTheSchoolsAndATapSwitchesTheActiveOne) {
  ASSERT_NE(row(0), nullptr);
  ASSERT_NE(row(1), nullptr);
  EXPECT_EQ(row(2), nullptr);
  EXPECT_TRUE(row(0)->property("activeSchool").toBool());
  EXPECT_FALSE(row(1)->property("activeSchool").toBool());
  QTest::mouseClick(row(1), Qt::LeftButton, {}, row(1)->rect().center());
  settle();
  EXPECT_EQ(store::DatabaseManager::getActiveDatabase()->id, fajr.id);
  EXPECT_FALSE(row(0)->property("activeSchool").toBool());
  EXPECT_TRUE(row(1)->property("activeSchool").toBool());
  // The active row does nothing on a tap.
  QTest::mouseClick(row(1), Qt::LeftButton, {}, row(1)->rect().center());
  settle();
  EXPECT_EQ(store::DatabaseManager::getActiveDatabase()->id, fajr.id);
}

TEST_F(SchoolsSectionTest, RenameChangesTheRegistryAndTheFolder) {
  veskar::testing::writeText(dirs.getSchoolPath("مدرسة النور") / "logo.png", "png");
  rename(0, "مدرسة النور الثانوية");
  EXPECT_EQ(window.findChild<QLineEdit*>("renameSchoolName"), nullptr) << "the dialog closed";
  EXPECT_EQ(store::DatabaseManager::getAllDatabases().at(0).name, "مدرسة النور الثانوية");
  EXPECT_EQ(store::DatabaseManager::getActiveDatabase()->id, nour.id);
  EXPECT_EQ(veskar::testing::readText(dirs.getSchoolPath("مدرسة النور الثانوية") / "logo.png"), "png");
  EXPECT_FALSE(fs::exists(dirs.getSchoolPath("مدرسة النور")));
  EXPECT_NE(row(0)->findChild<QLabel*>(), nullptr);
  bool shown = false;
  for (auto* label : row(0)->findChildren<QLabel*>())
    shown = shown || label->text() == "مدرسة النور الثانوية";
  EXPECT_TRUE(shown) << "the row shows the new name";
}

TEST_F(SchoolsSectionTest, ARefusedRenameKeepsTheDialogOpenAndChangesNothing) {
  veskar::testing::writeText(dirs.getSchoolPath("مدرسة النور") / "logo.png", "png");
  fs::create_directories(dirs.getSchoolPath("مدرسة قديمة")); // a folder nobody registered
  const std::string registry = *prefs->getString(store::DatabaseManager::kDatabasesKey);
  struct Case {
    QString name;
    bool busy;
    const char* message;
  };
  for (const Case& c :
       {Case{"مدرسة قديمة", false, "يوجد مجلد بهذا الاسم"}, Case{"مدرسة الأمل", true, "مفتوحًا في برنامج آخر"},
        Case{"مدرسة الفجر", false, "توجد مدرسة أخرى"}}) {
    dirs.setFolderRenamerForTesting(
        c.busy ? store::AppDirectories::FolderRenamer([](const fs::path&, const fs::path&) {
          return std::error_code(EBUSY, std::generic_category());
        })
               : store::AppDirectories::FolderRenamer(store::renameNoReplace));
    rename(0, c.name);
    ASSERT_NE(dialogError(), nullptr) << c.name.toStdString();
    EXPECT_TRUE(dialogError()->isVisible());
    EXPECT_TRUE(dialogError()->text().contains(QString::fromUtf8(c.message)))
        << dialogError()->text().toStdString();
    EXPECT_EQ(*prefs->getString(store::DatabaseManager::kDatabasesKey), registry);
    EXPECT_EQ(veskar::testing::readText(dirs.getSchoolPath("مدرسة النور") / "logo.png"), "png");
    window.findChild<QPushButton*>("renameSchoolCancel")->click();
    settle();
  }
  EXPECT_FALSE(fs::exists(dirs.getSchoolPath("مدرسة الأمل")));
  EXPECT_TRUE(fs::is_empty(dirs.getSchoolPath("مدرسة قديمة")));
}

TEST_F(SchoolsSectionTest, AddRegistersAnotherSchoolWithoutSwitching) {
  QTest::mouseClick(section->findChild<QWidget*>("schoolAdd"), Qt::LeftButton, {},
                    section->findChild<QWidget*>("schoolAdd")->rect().center());
  waitUntil([&] { return window.findChild<QLineEdit*>("newSchoolName") != nullptr; });
  typeInto(window.findChild<QLineEdit*>("newSchoolName"), "مدرسة الأمل");
  QTest::mouseClick(window.findChild<QPushButton*>("newSchoolSave"), Qt::LeftButton);
  settle();
  const auto schools = store::DatabaseManager::getAllDatabases();
  ASSERT_EQ(schools.size(), 3u);
  EXPECT_EQ(schools[2].name, "مدرسة الأمل");
  EXPECT_EQ(schools[2].colorValue, 0xFF2563EB) << "the preselected colour";
  EXPECT_EQ(store::DatabaseManager::getActiveDatabase()->id, nour.id);
  EXPECT_TRUE(fs::is_directory(dirs.getReportsPath("مدرسة الأمل")));
  ASSERT_NE(row(2), nullptr);
  EXPECT_EQ(window.findChild<QLineEdit*>("newSchoolName"), nullptr) << "the dialog closed";
}

// The add and rename dialogs set "إلغاء" beside their confirming button on one line under
// the form, the confirming one at the end (the left), in the window the program opens
// and in the smallest it allows.
TEST_F(SchoolsSectionTest, TheDialogsSetTheirTwoButtonsSideBySide) {
  veskar::testing::DialogDriver driver(&window);
  for (const QSize size : {QSize(1200, 800), QSize(400, 300)}) {
    window.resize(size);
    settle();
    for (const auto& [opener, prefix] :
         {std::pair{"schoolAdd", "newSchool"}, {"schoolRename_0", "renameSchool"}}) {
      SCOPED_TRACE(std::string(prefix) + " at " + std::to_string(size.width()));
      auto* open = section->findChild<QWidget*>(opener);
      QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
      waitUntil([&] { return window.findChild<QPushButton*>(QString(prefix) + "Cancel") != nullptr; });
      driver.finishAnimations();
      auto* cancel = window.findChild<QPushButton*>(QString(prefix) + "Cancel");
      auto* save = window.findChild<QPushButton*>(QString(prefix) + "Save");
      ASSERT_TRUE(cancel && save);
      const QRect cancelBox(cancel->mapTo(&window, QPoint()), cancel->size());
      const QRect saveBox(save->mapTo(&window, QPoint()), save->size());
      EXPECT_EQ(cancelBox.center().y(), saveBox.center().y());
      EXPECT_GT(cancelBox.left(), saveBox.right());
      const QStringList cut = driver.cutAcross();
      EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
      cancel->click();
      settle();
    }
  }
}

} // namespace
