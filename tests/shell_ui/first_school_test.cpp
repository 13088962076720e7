// The first school, made through the home shell's form on an empty registry.
#include "shell_fixture.h"

#include "kit/school_colors.h"
#include "shell/ui/app_navigation.h"
#include "shell/ui/home_page.h"
#include "store/app_directories.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "support/temp_folder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace veskar::kit;
using namespace veskar;
using namespace veskar::shell;
using veskar::shell::testing::TempPrefs;
namespace fs = std::filesystem;

namespace {

// Views for a shell under test: only the exams page has an object name and carries the school's
// name, so a test can find it and read which school was opened. The other pages are bare labels.
class ExamsOnlyViews : public HomeViewFactory {
public:
  QWidget* makeExamsPage(const ActiveSchool& school, FolderNavController*) override {
    auto* page = new QLabel("exams " + school.name);
    page->setObjectName("examsView");
    return page;
  }
  QWidget* makeStudentsPage(const QString&) override { return new QLabel("students"); }
  QWidget* makeCommitteesPage(const QString&) override { return new QLabel("committees"); }
  QWidget* makeSettingsPage() override { return new QLabel("settings"); }
};

class FirstSchoolTest : public ::testing::Test {
protected:
  // The manager's static state is cleared before it is initialized, so a school registered by an
  // earlier test cannot show up here. The directories and the manager share one prefs store.
  void SetUp() override {
    installAppTheme(AppTheme::lightTheme());
    store::DatabaseManager::resetForTesting();
    dirs_.initialize({tmp_ / "support", tmp_ / "Documents"}, prefs_.store());
    store::DatabaseManager::initialize(prefs_.store(), {});
  }
  // The page goes first, because it was given a raw pointer to views_ and callbacks that use this
  // fixture and the manager. Widgets queued with deleteLater are then flushed while those still
  // exist, and only after that is the manager reset.
  void TearDown() override {
    home_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store::DatabaseManager::resetForTesting();
  }

  // A test that needs a special folder layout must prepare it before this call. The returned
  // pointer is owned by home_, so it dies in TearDown or when open() runs again.
  HomePage* open() {
    HomePage::Params params;
    // Asks the manager afresh on each call instead of keeping a result, so the same callback gives
    // nullopt on the empty registry and the new school once one is saved.
    params.activeSchool = []() -> std::optional<ActiveSchool> {
      const auto school = store::DatabaseManager::getActiveDatabase();
      if (!school) return std::nullopt;
      return ActiveSchool{QString::fromStdString(school->id), QString::fromStdString(school->name)};
    };
    params.views = &views_;
    // The name is passed on exactly as received. The colour travels as 64 bits because a value
    // such as 0xFF2563EB (4280640491) is above the signed 32-bit maximum.
    params.createSchool = [this](const QString& name, std::int64_t color) {
      return store::registerNewSchool(name.toStdString(), color, dirs_);
    };
    home_ = std::make_unique<HomePage>(params);
    home_->resize(1024, 700);
    home_->show();
    home_->activateWindow();
    // Qt reports no focus widget while the window is inactive, so the focus checks in the tests
    // depend on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(home_.get()));
    TempPrefs::settle();
    return home_.get();
  }
  // Searches the whole page by object name and type, and gives null if either does not match.
  // open() must have run, since home_ is empty before that.
  template <typename T>
  T* field(const char* name) {
    return home_->findChild<T*>(name);
  }
  // Replaces what is in the field rather than adding to it, so it can be called repeatedly on one
  // form. Delete on an already empty field does nothing.
  void typeName(const QString& text) {
    auto* name = field<QLineEdit>("firstSchoolName");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    typeInto(name, text);
  }
  // Arabic letters as the keyboard sends them (QTest::keyClicks knows only ASCII).
  static void typeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

  // Members are destroyed in reverse order, so the page would go before the views, directories and
  // prefs it relies on, and the temp folder last.
  veskar::testing::TempFolder tmp_;
  TempPrefs prefs_;
  store::AppDirectories dirs_;
  ExamsOnlyViews views_;
  std::unique_ptr<HomePage> home_;
};

TEST_F(FirstSchoolTest, AnEmptyRegistryOpensOnTheFormWithTheNameFocusedAndAColourChosen) {
  HomePage* home = open();
  EXPECT_EQ(home->currentView(), "exams");
  auto* form = field<QWidget>("firstSchoolForm");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(home->findChild<QWidget*>("noSchoolState"), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), field<QLineEdit>("firstSchoolName"));
  auto* colour = field<QComboBox>("firstSchoolColour");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->count(), static_cast<int>(schoolColors.size()));
  // Compared as a 64-bit number, so the top alpha byte does not turn the value negative.
  EXPECT_EQ(colour->currentData().toLongLong(), 0xFF2563EB);
  EXPECT_FALSE(field<QLabel>("firstSchoolError")->isVisible());
  // Students and committees wait for a school; the settings stay open (a restore).
  EXPECT_FALSE(home->canNavigateTo("students"));
  EXPECT_TRUE(home->canNavigateTo("account"));
  EXPECT_FALSE(home->sidebar()->destination("committees")->isEnabled());
}

TEST_F(FirstSchoolTest, RefusedNamesAreExplainedAndRegisterNothing) {
  open();
  struct Case {
    QString typed;
    const char* message;
  };
  // Two refusals: a name of three spaces, which counts as no name, and 101 copies of one Arabic
  // letter, which is too long. Both run on the same open form, so the second pass starts with the
  // first one's text and error in place.
  for (const Case& c :
       std::vector<Case>{{"   ", "اكتب اسم المدرسة"}, {QString(101, QChar(0x0645)), "طويل"}}) {
    typeName(c.typed);
    QTest::mouseClick(field<QPushButton>("firstSchoolSave"), Qt::LeftButton);
    TempPrefs::settle();
    auto* error = field<QLabel>("firstSchoolError");
    ASSERT_NE(error, nullptr) << c.typed.toStdString();
    EXPECT_TRUE(error->isVisible()) << c.typed.toStdString();
    EXPECT_TRUE(error->text().contains(QString::fromUtf8(c.message))) << error->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), field<QLineEdit>("firstSchoolName")) << "back to the name";
    EXPECT_TRUE(store::DatabaseManager::getAllDatabases().empty());
  }
  // Typing again clears the refusal.
  typeInto(field<QLineEdit>("firstSchoolName"), "x");
  EXPECT_FALSE(field<QLabel>("firstSchoolError")->isVisible());
  // An empty registry alone would not show that folders were left behind. is_empty throws on a
  // missing path, so the schools folder itself has to exist by now.
  EXPECT_TRUE(fs::is_empty(dirs_.schoolsPath()));
}

TEST_F(FirstSchoolTest, ANameEndingInADotIsSavedAsTypedWithASafeFolder) {
  HomePage* home = open();
  typeName("St. Mary's (Girls).");
  QTest::keyClick(field<QLineEdit>("firstSchoolName"), Qt::Key_Return);
  TempPrefs::settle();
  const auto schools = store::DatabaseManager::getAllDatabases();
  ASSERT_EQ(schools.size(), 1u);
  EXPECT_EQ(schools[0].name, "St. Mary's (Girls).");
  // Only the final dot is dropped for the folder: the one in "St." stays, while the registered
  // name keeps both.
  EXPECT_EQ(dirs_.getSchoolPath(schools[0].name).filename(), fs::u8path("St. Mary's (Girls)"));
  EXPECT_TRUE(fs::is_directory(dirs_.getExamPapersPath(schools[0].name)));
  EXPECT_EQ(home->currentView(), "exams");
}

TEST_F(FirstSchoolTest, SavingRegistersTheSchoolAndOpensItsExamsView) {
  HomePage* home = open();
  // Two leading spaces, three between the words and one trailing must come out as the two words
  // with a single space between them, in the registry, the folder and the page alike.
  typeName("  مدرسة   النور ");
  // A colour by keyboard: the next one in the list.
  auto* colour = field<QComboBox>("firstSchoolColour");
  QTest::keyClick(field<QLineEdit>("firstSchoolName"), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), colour);
  // Moves the list from index 0 to 1, which is why the saved colour is compared with
  // schoolColors[1] below.
  QTest::keyClick(colour, Qt::Key_Down);
  EXPECT_EQ(colour->currentIndex(), 1);
  // keyClick delivers to the widget it is given, so Return reaches the name field although focus
  // has moved to the colour list.
  QTest::keyClick(field<QLineEdit>("firstSchoolName"), Qt::Key_Return);
  TempPrefs::settle();

  const auto schools = store::DatabaseManager::getAllDatabases();
  ASSERT_EQ(schools.size(), 1u);
  EXPECT_EQ(schools[0].name, "مدرسة النور");
  EXPECT_EQ(schools[0].colorValue, schoolColors[1].argb);
  // An empty optional never equals a value, so this also proves that a school is active.
  EXPECT_EQ(store::DatabaseManager::getActiveDatabase(), schools[0]);
  EXPECT_TRUE(fs::is_directory(dirs_.getExamPapersPath("مدرسة النور")));

  EXPECT_EQ(home->currentView(), "exams");
  EXPECT_EQ(home->findChild<QWidget*>("firstSchoolForm"), nullptr);
  auto* exams = home->findChild<QLabel*>("examsView");
  ASSERT_NE(exams, nullptr);
  EXPECT_EQ(exams->text(), "exams مدرسة النور");
  EXPECT_TRUE(home->sidebar()->destination("students")->isEnabled());
  EXPECT_TRUE(home->sidebar()->destination("exams")->isChecked());
}

TEST_F(FirstSchoolTest, FoldersThatCannotBeMadeAreReportedAndTheFormStays) {
  // A plain file now takes the place of the schools folder, so no directory can be created beneath
  // it. The removal must come first, as the path is a directory until then.
  fs::remove_all(dirs_.schoolsPath());
  veskar::testing::writeText(dirs_.schoolsPath(), "a file in the way");
  HomePage* home = open();
  typeName("مدرسة النور");
  QTest::mouseClick(field<QPushButton>("firstSchoolSave"), Qt::LeftButton);
  TempPrefs::settle();
  EXPECT_TRUE(field<QLabel>("firstSchoolError")->isVisible());
  EXPECT_TRUE(field<QLabel>("firstSchoolError")->text().contains("تعذّر إنشاء مجلدات المدرسة"));
  // The name itself is valid, so an empty registry here means that a folder failure leaves no
  // half-registered school behind.
  EXPECT_TRUE(store::DatabaseManager::getAllDatabases().empty());
  EXPECT_FALSE(home->activeSchool().has_value());
  EXPECT_NE(field<QWidget>("firstSchoolForm"), nullptr);
}

} // namespace
