// The school's profile from the schools card: the form, its logo and its refusals,
// through the real dialog and a file chooser that answers as the user would.
#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/file_dialogs.h"
#include "kit/ui/theme_installer.h"
#include "settings/school_profile_rules.h"
#include "settings/ui/schools_section.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_profile_service.h"
#include "store/registry/school_setup.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace veskar;
using namespace veskar::settings;
using veskar::test::waitUntil;

// A named namespace: in a unity batch an anonymous one would give the tests a base of
// internal linkage.
namespace profile_form_test {

// Answers the next file choice with `next` (none: the user cancelled).
class ChosenFile : public kit::FileDialogs {
public:
  void pickFolder(QWidget*, const QString&, const QString&, Answer answer) override { answer(std::nullopt); }
  void pickFile(QWidget*, const QString& title, const QString&, const QStringList& extensions,
                Answer answer) override {
    titles << title;
    offered = extensions;
    answer(next);
  }
  std::optional<QString> next;
  QStringList titles;
  QStringList offered;
};

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The program's look installed for one test, and the look before it put back after.
class InstalledLook {
public:
  InstalledLook() { kit::installAppTheme(kit::AppTheme::lightTheme()); }
  ~InstalledLook() {
    kit::AppTheme::setCurrent(theme_);
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
    qApp->setStyleSheet(sheet_);
  }

private:
  kit::AppTheme theme_ = kit::AppTheme::current();
  QPalette palette_ = QApplication::palette();
  QFont font_ = QApplication::font();
  QString sheet_ = qApp->styleSheet();
};

QImage filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class SchoolProfileTest : public ::testing::Test {
protected:
  void SetUp() override {
    store::DatabaseManager::resetForTesting();
    prefs = store::PreferencesStore::open(root / "prefs");
    dirs.initialize({root / "support", root / "documents"}, *prefs);
    records = std::make_unique<store::RecordStore>(dirs.recordStorePath(), keys);
    records->initialize();
    store::DatabaseManager::initialize(*prefs, {});
    nour = *store::registerNewSchool("مدرسة النور", 0xFF2563EB, dirs).school;
    fajr = *store::registerNewSchool("مدرسة الفجر", 0xFF059669, dirs).school;
    kit::AppToast::setHost(&window);
    window.resize(1200, 800);
    SchoolsSection::Context context;
    context.dirs = [this]() -> const store::AppDirectories& { return dirs; };
    context.records = [this]() -> store::RecordStore& { return *records; };
    context.files = [this]() -> kit::FileDialogs& { return files; };
    section = new SchoolsSection(context, &window);
    section->resize(700, 400);
    window.show();
    window.activateWindow();
    settle();
  }
  void TearDown() override {
    kit::AppToast::setHost(nullptr);
    delete section;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    records->close();
    store::DatabaseManager::resetForTesting();
  }
  static void settle() {
    for (int i = 0; i < 4; ++i)
      QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    return window.findChild<T*>(name);
  }
  // Opens the profile form of the school in row `i` by its button.
  void openProfile(int i) {
    QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("schoolProfile_%1").arg(i)),
                      Qt::LeftButton);
    waitUntil([&] { return find("schoolProfileForm") != nullptr && find("schoolProfileForm")->isVisible(); });
    settle();
  }
  bool isOpen() const { return find("schoolProfileForm") != nullptr; }
  // Clicks into the field, selects what it holds and types over it.
  void type(const char* name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    ASSERT_NE(field, nullptr) << name;
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus()) << name;
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  QString text(const char* name) const { return find<QLineEdit>(name)->text(); }
  void click(const char* name) {
    auto* button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // Picks `file` as the logo through the form's button.
  void pickLogo(const fs::path& file) {
    files.next = QString::fromStdString(file.string());
    click("schoolProfilePickLogo");
  }
  fs::path writeFile(const char* name, const QByteArray& bytes) const {
    const fs::path file = root / name;
    veskar::testing::writeText(file, bytes.toStdString());
    return file;
  }
  // The colour in the middle of the preview as it is drawn.
  QColor previewCentre() const {
    auto* preview = find<QLabel>("schoolProfileLogoPreview");
    const QImage image = preview->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  std::optional<store::StoredSchoolProfile> stored(const store::DatabaseModel& school) const {
    return store::SchoolProfileService::read(*records, school.id);
  }

  veskar::testing::TempFolder root{"veskar-school-profile"};
  std::unique_ptr<store::PreferencesStore> prefs;
  store::AppDirectories dirs;
  store::MemoryKeyStorage keys;
  std::unique_ptr<store::RecordStore> records;
  store::DatabaseModel nour, fajr;
  ChosenFile files;
  QWidget window;
  SchoolsSection* section = nullptr;
};

TEST_F(SchoolProfileTest, FilledSavedAndReopenedPerSchool) {
  const QByteArray red = encoded(filled(60, 40, Qt::red), "PNG");
  openProfile(0);
  EXPECT_EQ(find<QLabel>("schoolProfileSubtitle")->text().left(11), "مدرسة النور");
  EXPECT_EQ(find<QLabel>("schoolProfileLogoPreview")->text(), "بلا شعار");
  EXPECT_FALSE(find("schoolProfileRemoveLogo")->isVisible()) << "nothing to remove yet";
  type("schoolProfileMinistryNumber", "  40123  ");
  type("schoolProfileCity", "القاهرة");
  type("schoolProfileAddress", "شارع التحرير ١٢");
  type("schoolProfileContact", "أ. سامي — 0100");
  pickLogo(writeFile("logo.png", red));
  EXPECT_EQ(files.offered, (QStringList{"png", "jpg", "jpeg"}));
  EXPECT_EQ(files.titles.value(0), "اختر صورة شعار المدرسة");
  EXPECT_EQ(previewCentre(), QColor(Qt::red)) << "the preview shows the picked picture";
  EXPECT_TRUE(find("schoolProfileRemoveLogo")->isVisible());
  EXPECT_FALSE(stored(nour).has_value()) << "nothing is stored before the save";
  click("schoolProfileSave");
  EXPECT_FALSE(isOpen()) << "saving closes the form";

  const auto saved = stored(nour);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->schoolName, "مدرسة النور");
  EXPECT_EQ(saved->ministryNumber, "40123") << "trimmed";
  EXPECT_EQ(saved->city, "القاهرة");
  EXPECT_EQ(saved->address, "شارع التحرير ١٢");
  EXPECT_EQ(saved->responsibleContact, "أ. سامي — 0100");
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(saved->logoBase64)), red);
  // The documents find the logo in the school's folder.
  const auto profile = store::SchoolProfileService::getProfile(*records, nour.id, dirs);
  ASSERT_TRUE(profile.logoPath.has_value());
  EXPECT_EQ(veskar::testing::readText(*profile.logoPath), red.toStdString());
  EXPECT_EQ(profile.city, "القاهرة");

  openProfile(0);
  EXPECT_EQ(text("schoolProfileMinistryNumber"), "40123");
  EXPECT_EQ(text("schoolProfileCity"), "القاهرة");
  EXPECT_EQ(text("schoolProfileAddress"), "شارع التحرير ١٢");
  EXPECT_EQ(text("schoolProfileContact"), "أ. سامي — 0100");
  EXPECT_EQ(previewCentre(), QColor(Qt::red));
  click("schoolProfileCancel");
  EXPECT_FALSE(isOpen());

  // The other school has a profile of its own, empty.
  openProfile(1);
  EXPECT_EQ(find<QLabel>("schoolProfileSubtitle")->text().left(11), "مدرسة الفجر");
  for (const char* field :
       {"schoolProfileMinistryNumber", "schoolProfileCity", "schoolProfileAddress", "schoolProfileContact"})
    EXPECT_EQ(text(field), "") << field;
  EXPECT_EQ(find<QLabel>("schoolProfileLogoPreview")->text(), "بلا شعار");
  click("schoolProfileCancel");
  EXPECT_FALSE(stored(fajr).has_value());
}

TEST_F(SchoolProfileTest, ARefusedPictureKeepsTheOldLogo) {
  const QByteArray blue = encoded(filled(30, 30, Qt::blue), "PNG");
  openProfile(0);
  pickLogo(writeFile("blue.png", blue));
  click("schoolProfileSave");
  openProfile(0);
  ASSERT_EQ(previewCentre(), QColor(Qt::blue));

  QByteArray tooLarge = encoded(filled(10, 10, Qt::green), "PNG");
  tooLarge.append(QByteArray(kLogoMaxBytes, '\0')); // a valid picture with a long tail
  QByteArray cut = encoded(filled(200, 200, Qt::green), "PNG");
  cut.truncate(cut.size() / 2);
  struct Case {
    const char* what;
    fs::path file;
    std::string message;
  };
  const Case cases[] = {
      {"not a picture", writeFile("notes.png", "just some text"), logoNotAPictureMessage()},
      {"a cut picture", writeFile("cut.png", cut), logoNotAPictureMessage()},
      {"a bitmap named .jpg", writeFile("bitmap.jpg", encoded(filled(10, 10, Qt::green), "BMP")),
       logoNotAPictureMessage()},
      {"over 1 MiB", writeFile("large.png", tooLarge), logoTooLargeMessage()},
      {"too many pixels", writeFile("wide.png", encoded(filled(kLogoMaxSide + 1, 2, Qt::green), "PNG")),
       logoTooWideMessage()},
      {"gone", root / "missing.png", logoUnreadableMessage()},
  };
  for (const Case& c : cases) {
    pickLogo(c.file);
    auto* error = find<QLabel>("schoolProfileLogoError");
    EXPECT_TRUE(error->isVisible()) << c.what;
    EXPECT_EQ(error->text().toStdString(), c.message) << c.what;
    EXPECT_EQ(previewCentre(), QColor(Qt::blue)) << c.what << ": the old logo stays";
  }
  // A good picture afterwards clears the message.
  pickLogo(writeFile("blue2.png", blue));
  EXPECT_FALSE(find("schoolProfileLogoError")->isVisible());
  click("schoolProfileSave");
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(stored(nour)->logoBase64)), blue);
}

// At the smallest window the logo lies below the fold of the form's scrolled part: the
// teacher scrolls down to its button, and a refused picture's message comes into view
// beside the button, whole, clear of the scroll bar.
TEST_F(SchoolProfileTest, ARefusalShowsBesideTheLogoButtonInViewAtTheSmallestWindow) {
  const InstalledLook look;
  window.resize(1024, 700);
  settle();
  openProfile(0);
  auto* subtitle = find<QLabel>("schoolProfileSubtitle");
  EXPECT_TRUE(subtitle->isVisible());
  EXPECT_EQ(subtitle->text(), "مدرسة النور — بيانات الترويسة التي تُطبع على الكشوف والتقارير: اسم المدرسة "
                              "وشعارها. وتُحفظ البيانات الأخرى مع المدرسة.");
  auto* scroll = find<QScrollArea>("appDialogScroll");
  ASSERT_NE(scroll, nullptr);
  QWidget* viewport = scroll->viewport();
  auto* pick = find<QPushButton>("schoolProfilePickLogo");
  const auto inView = [&](const QWidget* w) {
    return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
  };
  ASSERT_FALSE(inView(pick)) << "the logo's button is not below the fold at 1024 x 700";
  // Scrolled just far enough to reach the button, as a person would.
  scroll->ensureWidgetVisible(pick, 0, 0);
  settle();
  ASSERT_TRUE(inView(pick));
  const int scrolledTo = scroll->verticalScrollBar()->value();

  struct Case {
    const char* what;
    QByteArray bytes;
    std::string message;
  };
  QByteArray tooLarge = encoded(filled(10, 10, Qt::green), "PNG");
  tooLarge.append(QByteArray(kLogoMaxBytes, '\0'));
  const Case cases[] = {{"text named .png", "just some text", logoNotAPictureMessage()},
                        {"over 1 MiB", tooLarge, logoTooLargeMessage()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pickLogo(writeFile("refused.png", c.bytes));
    auto* error = find<QLabel>("schoolProfileLogoError");
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->text().toStdString(), c.message);
    EXPECT_GE(scroll->verticalScrollBar()->value(), scrolledTo) << "scrolled away from the logo";
    // Whole in the scrolled part's view: not below its fold, not under its scroll bar.
    EXPECT_TRUE(inView(error)) << "the message is out of view";
    EXPECT_TRUE(inView(pick)) << "the logo's button went out of view";
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the message is cut";
    // Beside the button: right under it, in the column beside the preview, starting
    // where the button starts (at the right, in a right-to-left form).
    const QRect button(pick->mapTo(viewport, QPoint(0, 0)), pick->size());
    const QRect message(error->mapTo(viewport, QPoint(0, 0)), error->size());
    EXPECT_GT(message.top(), button.bottom());
    EXPECT_LT(message.top() - button.bottom(), 3 * button.height()) << "the message is far from the button";
    EXPECT_EQ(message.right(), button.right());
    const int previewLeft = find("schoolProfileLogoPreview")->mapTo(viewport, QPoint(0, 0)).x();
    EXPECT_LT(message.right(), previewLeft);
    EXPECT_GT(message.right(), previewLeft - 24);
  }
  click("schoolProfileCancel");
}

TEST_F(SchoolProfileTest, TooLongTextsAreRefusedUnderTheirFieldsAndNothingIsStored) {
  openProfile(0);
  type("schoolProfileCity", "القاهرة");
  type("schoolProfileMinistryNumber", QString(31, QLatin1Char('7')));
  type("schoolProfileContact", QString(101, QChar(0x0633)));
  click("schoolProfileSave");
  ASSERT_TRUE(isOpen()) << "a refusal keeps the form open";
  EXPECT_FALSE(stored(nour).has_value());
  auto* numberError = find<QLabel>("schoolProfileMinistryNumberError");
  EXPECT_TRUE(numberError->isVisible());
  EXPECT_EQ(numberError->text(), "الرقم الوزاري أطول من المسموح: 30 حرفًا على الأكثر، والمكتوب 31 حرفًا.");
  EXPECT_TRUE(find("schoolProfileContactError")->isVisible());
  EXPECT_FALSE(find("schoolProfileCityError")->isVisible());
  EXPECT_TRUE(find("schoolProfileMinistryNumber")->hasFocus()) << "the first refused field";
  // At the limit, with spaces around it that are cut: kept.
  type("schoolProfileMinistryNumber", "  " + QString(30, QLatin1Char('7')) + "  ");
  EXPECT_FALSE(numberError->isVisible()) << "typing hides the message";
  type("schoolProfileContact", QString(100, QChar(0x0633)));
  click("schoolProfileSave");
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(stored(nour)->ministryNumber, std::string(30, '7'));
}

TEST_F(SchoolProfileTest, ClearingEveryFieldAndTheLogoRemovesTheProfile) {
  openProfile(0);
  type("schoolProfileCity", "القاهرة");
  pickLogo(writeFile("red.png", encoded(filled(8, 8, Qt::red), "PNG")));
  click("schoolProfileSave");
  ASSERT_TRUE(stored(nour).has_value());
  openProfile(0);
  type("schoolProfileCity", "");
  click("schoolProfileRemoveLogo");
  EXPECT_EQ(find<QLabel>("schoolProfileLogoPreview")->text(), "بلا شعار");
  EXPECT_FALSE(find("schoolProfileRemoveLogo")->isVisible());
  click("schoolProfileSave");
  EXPECT_FALSE(stored(nour).has_value());
  EXPECT_EQ(store::SchoolProfileService::getProfile(*records, nour.id, dirs), store::SchoolProfile{});
}

// "إلغاء" drops the changes at once; Escape with changes typed asks first.
TEST_F(SchoolProfileTest, CancelChangesNothingAndEscapeAsksBeforeDroppingTypedChanges) {
  openProfile(0);
  type("schoolProfileCity", "طنطا");
  click("schoolProfileCancel");
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(stored(nour).has_value());

  openProfile(0);
  // Nothing typed: Escape closes without a question.
  QTest::keyClick(find("schoolProfileCity"), Qt::Key_Escape);
  settle();
  waitUntil([&] { return !isOpen(); });
  EXPECT_EQ(find("confirmDialogTitle"), nullptr);

  openProfile(0);
  type("schoolProfileCity", "طنطا");
  QTest::keyClick(find("schoolProfileCity"), Qt::Key_Escape);
  waitUntil([&] { return find("confirmDialogTitle") != nullptr; });
  EXPECT_EQ(find<QLabel>("confirmDialogTitle")->text(), "تغييرات غير محفوظة");
  click("confirmDialogCancel"); // stay
  waitUntil([&] { return find("confirmDialogTitle") == nullptr; });
  ASSERT_TRUE(isOpen());
  EXPECT_EQ(text("schoolProfileCity"), "طنطا");
  QTest::keyClick(find("schoolProfileCity"), Qt::Key_Escape);
  waitUntil([&] { return find("confirmDialogConfirm") != nullptr; });
  click("confirmDialogConfirm"); // leave without saving
  waitUntil([&] { return !isOpen(); });
  EXPECT_FALSE(stored(nour).has_value());
}

} // namespace profile_form_test
