// Renders the exams page and the exam folder page in both themes, in the desktop
// windows and a narrow one, with a school's long names; with VESKAR_SCREENS_DIR set they
// are written there as PNG.
#include "exam_folder_page_fixture.h"
#include "exams_page_fixture.h"
#include "library_screens_check.h"
#include "resize_walk.h"
#include "support/glyph_direction.h"
#include "support/long_names.h"
#include "support/mixed_names.h"

#include "kit/ui/direction_glyphs.h"
#include "kit/ui/theme_installer.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <filesystem>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::kit::AppTheme;
using veskar::kit::Brightness;
using veskar::model::Exam;
using veskar::testing::screenSizes;
namespace longnames = veskar::testing::longnames;

namespace {

// The page fixture `Base` in a theme, with the screens' own steps.
template <typename Base>
class LibraryPageScreens : public Base, public ::testing::WithParamInterface<Brightness> {
protected:
  void SetUp() override {
    Base::SetUp();
    installAppTheme(GetParam() == Brightness::dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  // `shown`: the window, or a pop-up menu (a window of its own).
  void shot(const QString& name, QWidget* shown = nullptr) {
    const QString file = name + (GetParam() == Brightness::dark ? "-dark.png" : "-light.png");
    EXPECT_FALSE(libraryScreensCheck(shown ? shown : this->window_.get(), file).isNull())
        << name.toStdString();
  }
  void resizePage(int width, int height) {
    this->resizeWindow(width, height);
    this->page_->setGeometry(this->window_->rect());
    this->settle();
  }
  // Closes the dialog on top and lets its slide and its barrier go.
  void closeTop() {
    ASSERT_NE(this->topRoute(), nullptr);
    this->topRoute()->dismiss();
    for (int round = 0; round < 3; ++round) {
      for (auto* slide : this->window_->template findChildren<QVariantAnimation*>())
        if (slide->state() == QAbstractAnimation::Running) slide->setCurrentTime(slide->duration());
      this->settle();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
};

class ExamsPageScreens : public LibraryPageScreens<ExamsPageTest> {};
class ExamFolderPageScreens : public LibraryPageScreens<ExamFolderPageTest> {};

TEST_P(ExamsPageScreens, RootFolderArchiveAndFolderDeletion) {
  library_.folders = {sampleFolder("t1", "الفصل الدراسي الأول", std::nullopt, 0),
                      sampleFolder("t2", "الفصل الدراسي الثاني", std::nullopt, 1),
                      sampleFolder("t3", longnames::kSubject, std::nullopt, 2)};
  library_.exams = {
      sampleExam("e1", longnames::kExam, longnames::kSubject, longnames::kClass, 20, true, "t1"),
      sampleExam("e2", "اختبار منتصف الفصل", "علوم", "الثالث ب", 30, false, "t1"),
      sampleExam("e3", "الاختبار النهائي - الهندسة", "رياضيات", "", 40, true, "t1"),
      sampleExam("e4", "اختبار قصير في الكسور", "", "الثاني", 10, true, "t2")};
  veskar::correction::ExamCorrectionStats corrected;
  corrected.scannedCount = 28;
  corrected.printedCount = 30;
  stats_ = {{"e1", corrected}};
  open();
  bool archived = false;
  for (const auto& size : screenSizes({{799, 800, "799"},
                                       veskar::testing::kTinyWindow,
                                       veskar::testing::kLowWideWindow,
                                       veskar::testing::kNarrowTallWindow})) {
    SCOPED_TRACE(size.name);
    page_->setView(ExamsView::exams);
    nav_.goRoot();
    resizePage(size.width, size.height);
    shot(QString("exams-page-root-%1").arg(size.name));
    if (size.width < 1024) continue;

    nav_.setFolder("t1");
    settle();
    shot(QString("exams-page-folder-%1").arg(size.name));

    if (!archived) page_->controller().archiveExam(library_.exams[2]);
    archived = true;
    page_->setView(ExamsView::archive);
    settle();
    shot(QString("exams-page-archive-%1").arg(size.name));

    page_->setView(ExamsView::exams);
    nav_.goRoot();
    settle();
    page_->showFolderMenu(*nav_.find("t1"), QPoint(400, 300));
    settle();
    // Chosen as a teacher does, with a click that also closes the menu.
    QMenu* menu = window_->findChildren<QMenu*>("itemMenu").back();
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->findChild<QAction*>("menu_delete")).center());
    settle();
    ASSERT_NE(topRoute(), nullptr) << "the deletion asks first";
    shot(QString("exams-page-folder-delete-%1").arg(size.name));
    closeTop();
  }
}

TEST_P(ExamFolderPageScreens, StepsCompactErrorAndDeletion) {
  const Exam exam = sampleExam("e1", longnames::kExam, longnames::kSubject, longnames::kClass, 20, true);
  const fs::path print = directories().getPrintDirPath(exam);
  writeFolderFile(print / "answer_key.pdf");
  writeFolderFile(print / "أوراق_الطباعة.pdf", std::string(12800, 'x'));
  writeFolderFile(directories().getScansDirPath(exam) / "scan_1.png");
  writeFolderFile(directories().getScansDirPath(exam) / "scan_2.png");
  open(exam);
  for (const auto& size : screenSizes()) {
    resizePage(size.width, size.height);
    for (const auto& [tile, name] :
         {std::pair{"stepTile_1", "exam-folder-design"}, std::pair{"stepTile_2", "exam-folder-print"},
          std::pair{"stepTile_3", "exam-folder-correct"}}) {
      auto* button = window_->findChild<QPushButton*>(tile);
      ASSERT_NE(button, nullptr) << tile;
      QTest::mouseClick(button, Qt::LeftButton);
      settle();
      shot(QString("%1-%2").arg(name, size.name));
    }
    if (size.width <= 1200) {
      // The students' papers in their list: each a card row with its size under its name.
      QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
      settle();
      SectionRow* students = rowTitled(QStringLiteral("أوراق الطلاب"));
      ASSERT_NE(students, nullptr);
      students->tap();
      settle();
      ASSERT_NE(topRoute()->findChild<PaperTile*>(), nullptr);
      shot(QString("exam-folder-paper-list-%1").arg(size.name));
      closeTop();
    }
    if (size.width == 1024) {
      // The header's menu, "حذف الامتحان" in the error colour.
      QMenu* menu = window_->findChild<QToolButton*>("examFolderMore")->menu();
      menu->popup(window_->mapToGlobal(QPoint(40, 90)));
      settle();
      shot("exam-folder-menu", menu);
      menu->close();
      settle();
    }
    page_->confirmDelete();
    settle();
    ASSERT_NE(topRoute(), nullptr);
    shot(QString("exam-folder-delete-%1").arg(size.name));
    closeTop();
  }

  resizePage(420, 860);
  ASSERT_NE(window_->findChild<QPushButton*>("stepsCta"), nullptr);
  shot("exam-folder-compact");
  page_->confirmDelete();
  settle();
  ASSERT_NE(topRoute(), nullptr);
  shot("exam-folder-delete-compact");
  closeTop();

  const fs::path dir = directories().getExamFolderPath(exam);
  fs::remove_all(dir);
  std::ofstream(dir) << "not a folder";
  for (const auto& size : screenSizes()) {
    resizePage(size.width, size.height);
    reload();
    ASSERT_NE(window_->findChild<QLabel*>("emptyStateTitle"), nullptr);
    shot(QString("exam-folder-load-error-%1").arg(size.name));
  }
}

// The exam folder page follows the window through the resize walk, and so does a step's
// page opened in a narrow window: it goes when the window widens to the wide arrangement,
// which shows the step beside the steps.
TEST_P(ExamFolderPageScreens, ThePageAndAStepsPageFollowTheResizeWalk) {
  if (GetParam() == Brightness::dark) GTEST_SKIP() << "the light theme shows the layout";
  const Exam exam = sampleExam("e1", longnames::kExam, longnames::kSubject, longnames::kClass, 20, true);
  const fs::path print = directories().getPrintDirPath(exam);
  writeFolderFile(print / "answer_key.pdf");
  writeFolderFile(print / "أوراق_الطباعة.pdf", std::string(12800, 'x'));
  open(exam);
  const auto follow = [this](const veskar::testing::ScreenSize&) {
    page_->setGeometry(window_->rect());
    settle();
  };
  resizePage(veskar::testing::kOpeningWindow.width, veskar::testing::kOpeningWindow.height);
  veskar::testing::walkThroughSizes(window_.get(), "exam-folder", follow);
  resizePage(veskar::testing::kNarrowTallWindow.width, veskar::testing::kNarrowTallWindow.height);
  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
  settle();
  ASSERT_NE(window_->findChild<QToolButton*>("stepDetailBack"), nullptr);
  veskar::testing::walkThroughSizes(window_.get(), "exam-folder-step-page", follow);
  for (auto* back : window_->findChildren<QToolButton*>("stepDetailBack"))
    EXPECT_FALSE(back->isVisible()) << "the step's page stays over the wide arrangement";
}

// The print step of an exam designed but not yet exported: its hint, a rounded bordered box.
TEST_P(ExamFolderPageScreens, ThePrintStepBeforeAnyExport) {
  open(sampleExam("e1", "اختبار الوحدة الأولى", "رياضيات", "الصف الثالث", 20, true));
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
    resizePage(size.width, size.height);
    QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
    settle();
    ASSERT_NE(window_->findChild<InlineHint*>(), nullptr);
    shot(QString("exam-folder-print-none-%1").arg(size.name));
  }
}

// At the window's opening size the page goes back with the arrow the designer and the
// correction use, pointing right, and each step row leads on with an arrow pointing left.
TEST_P(ExamFolderPageScreens, BackArrowAndOnwardStepArrows) {
  using veskar::testing::glyphPointsLeft;
  const auto& size = veskar::testing::kOpeningWindow;
  const Exam exam = sampleExam("e1", "اختبار الوحدة الأولى", "رياضيات", "الصف الثالث", 20, true);
  // Printed and scanned: every step is open to the teacher.
  writeFolderFile(directories().getPrintDirPath(exam) / "أوراق_الطباعة.pdf");
  writeFolderFile(directories().getScansDirPath(exam) / "scan_1.png");
  open(exam);
  resizePage(size.width, size.height);
  auto* back = window_->findChild<QToolButton*>("examFolderBack");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isVisible());
  const QPixmap arrow = back->icon().pixmap(32, 32);
  EXPECT_TRUE(veskar::testing::sameGlyph(
      arrow, veskar::kit::arrowIcon(veskar::kit::Heading::back, Qt::black, back).pixmap(32, 32)))
      << "the back arrow of the designer and the correction";
  EXPECT_FALSE(glyphPointsLeft(arrow, false)) << "back points right";
  // The back button stands at the right edge, where a right-to-left page starts.
  EXPECT_GT(back->mapTo(window_.get(), QPoint()).x(), size.width / 2);
  for (const char* name : {"stepTile_1", "stepTile_2", "stepTile_3"}) {
    auto* tile = window_->findChild<QPushButton*>(name);
    ASSERT_NE(tile, nullptr) << name;
    ASSERT_TRUE(tile->isVisible()) << name;
    QLabel* onward = nullptr;
    for (auto* label : tile->findChildren<QLabel*>())
      if (!label->pixmap().isNull()) onward = label;
    ASSERT_NE(onward, nullptr) << name;
    EXPECT_TRUE(glyphPointsLeft(onward->pixmap(), true)) << name << ": onward points left";
    // At the row's far end from its title: the left.
    EXPECT_LT(onward->mapTo(tile, QPoint()).x(), tile->width() / 2) << name;
  }
  shot(QString("exam-folder-arrows-%1").arg(size.name));
}

// Names typed in Latin letters beside Arabic ones: a folder "Smith, J.", exams "Math 1." of
// class "B-12.", a file "20240305.pdf", in the opening window and the smallest, light. The
// page, the exam's action sheet, the move dialog and the folder's deletion show each in
// its own order.
TEST_P(ExamsPageScreens, LatinNamesReadInTheirOwnOrder) {
  if (GetParam() == Brightness::dark) GTEST_SKIP() << "the light theme shows the names";
  library_.folders = {sampleFolder("t1", "Smith, J.", std::nullopt, 0),
                      sampleFolder("t2", "الصف (أ)", std::nullopt, 1)};
  library_.exams = {sampleExam("e1", "Math 1.", "Math 1.", "B-12.", 20, true, "t1"),
                    sampleExam("e2", "Grade 3.", "رياضيات.", "الصف (أ)", 30, false),
                    sampleExam("e3", "أحمد محمد", "Math 1.", "Grade 3.", 10, true)};
  library_.files = {{"f1", "20240305.pdf", "/x/20240305.pdf", {}, {}}};
  open();
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kTinyWindow}) {
    SCOPED_TRACE(size.name);
    page_->setView(ExamsView::exams);
    nav_.goRoot();
    resizePage(size.width, size.height);
    shot(QString("exams-page-latin-root-%1").arg(size.name));
    nav_.setFolder("t1");
    settle();
    shot(QString("exams-page-latin-folder-%1").arg(size.name));
    page_->showExamActions(library_.exams[0]);
    settle();
    shot(QString("exams-page-latin-exam-actions-%1").arg(size.name));
    closeTop();
    nav_.goRoot();
    settle();
    for (const char* choice : {"menu_move", "menu_delete"}) {
      page_->showFolderMenu(*nav_.find(choice == std::string("menu_move") ? "t2" : "t1"), QPoint(200, 150));
      settle();
      QMenu* menu = window_->findChildren<QMenu*>("itemMenu").back();
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(menu->findChild<QAction*>(choice)).center());
      settle();
      ASSERT_NE(topRoute(), nullptr) << choice;
      shot(QString("exams-page-latin-folder-%1-%2").arg(QString(choice).mid(5), size.name));
      closeTop();
    }
  }
}

// An exam "Math 1." of class "B-12." whose printed file is "20240305.pdf", in the opening
// window and the smallest, light: its header, steps and deletion read each name in its
// own order.
TEST_P(ExamFolderPageScreens, LatinNamesReadInTheirOwnOrder) {
  if (GetParam() == Brightness::dark) GTEST_SKIP() << "the light theme shows the names";
  const Exam exam = sampleExam("e1", "Math 1.", "Math 1.", "B-12.", 20, true);
  writeFolderFile(directories().getPrintDirPath(exam) / "20240305.pdf");
  writeFolderFile(directories().getScansDirPath(exam) / "scan_1.png");
  open(exam);
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kTinyWindow}) {
    SCOPED_TRACE(size.name);
    resizePage(size.width, size.height);
    shot(QString("exam-folder-latin-%1").arg(size.name));
    if (auto* print = window_->findChild<QPushButton*>("stepTile_2"); print && print->isVisible()) {
      QTest::mouseClick(print, Qt::LeftButton);
      settle();
      shot(QString("exam-folder-latin-print-%1").arg(size.name));
    }
    page_->confirmDelete();
    settle();
    ASSERT_NE(topRoute(), nullptr);
    shot(QString("exam-folder-latin-delete-%1").arg(size.name));
    closeTop();
  }
}

// Names that mix Arabic with Latin words, digits, signs and brackets: a folder
// "الوحدة Term 2 (B)" and a Latin-led one, exams of such names, courses and classes, a
// file "نموذج الإجابة (2).pdf", in the opening window and the smallest, light. The page,
// the exam's action sheet, the move dialog and the folder's deletion show each as it
// reads alone.
TEST_P(ExamsPageScreens, MixedNamesReadAsTheyReadAlone) {
  using namespace veskar::testing;
  if (GetParam() == Brightness::dark) GTEST_SKIP() << "the light theme shows the names";
  library_.folders = {sampleFolder("t1", kMixedFolder, std::nullopt, 0),
                      sampleFolder("t2", kLatinLedExam, std::nullopt, 1)};
  library_.exams = {sampleExam("e1", kLatinLedExam, kMixedCourse, kBracketClass, 20, true, "t1"),
                    sampleExam("e2", kCodeExam, kMixedCourse, kDigitsClass, 30, false),
                    sampleExam("e3", kDigitsClass, kLatinLedGrade, kCodeClass, 10, true)};
  library_.files = {{"f1", kCopyFile, std::string("/x/") + kCopyFile, {}, {}}};
  open();
  for (const auto& size : {kOpeningWindow, kTinyWindow}) {
    SCOPED_TRACE(size.name);
    page_->setView(ExamsView::exams);
    nav_.goRoot();
    resizePage(size.width, size.height);
    shot(QString("exams-page-mixed-root-%1").arg(size.name));
    nav_.setFolder("t1");
    settle();
    shot(QString("exams-page-mixed-folder-%1").arg(size.name));
    page_->showExamActions(library_.exams[0]);
    settle();
    shot(QString("exams-page-mixed-exam-actions-%1").arg(size.name));
    closeTop();
    nav_.goRoot();
    settle();
    for (const char* choice : {"menu_move", "menu_delete"}) {
      page_->showFolderMenu(*nav_.find(choice == std::string("menu_move") ? "t2" : "t1"), QPoint(200, 150));
      settle();
      QMenu* menu = window_->findChildren<QMenu*>("itemMenu").back();
      QTest::mouseClick(menu, Qt::LeftButton, {},
                        menu->actionGeometry(menu->findChild<QAction*>(choice)).center());
      settle();
      ASSERT_NE(topRoute(), nullptr) << choice;
      shot(QString("exams-page-mixed-folder-%1-%2").arg(QString(choice).mid(5), size.name));
      closeTop();
    }
  }
}

// An exam of a Latin-led name, a mixed course and a class of digits and a bracket pair,
// whose printed file is "نموذج الإجابة (2).pdf", in the opening window and the smallest,
// light: its header, steps and deletion read each name as it reads alone.
TEST_P(ExamFolderPageScreens, MixedNamesReadAsTheyReadAlone) {
  using namespace veskar::testing;
  if (GetParam() == Brightness::dark) GTEST_SKIP() << "the light theme shows the names";
  const Exam exam = sampleExam("e1", kLatinLedExam, kMixedCourse, kBracketClass, 20, true);
  writeFolderFile(directories().getPrintDirPath(exam) / std::filesystem::u8path(kCopyFile));
  writeFolderFile(directories().getScansDirPath(exam) / "scan_1.png");
  open(exam);
  for (const auto& size : {kOpeningWindow, kTinyWindow}) {
    SCOPED_TRACE(size.name);
    resizePage(size.width, size.height);
    shot(QString("exam-folder-mixed-%1").arg(size.name));
    if (auto* print = window_->findChild<QPushButton*>("stepTile_2"); print && print->isVisible()) {
      QTest::mouseClick(print, Qt::LeftButton);
      settle();
      shot(QString("exam-folder-mixed-print-%1").arg(size.name));
    }
    page_->confirmDelete();
    settle();
    ASSERT_NE(topRoute(), nullptr);
    shot(QString("exam-folder-mixed-delete-%1").arg(size.name));
    closeTop();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, ExamsPageScreens, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });
INSTANTIATE_TEST_SUITE_P(Themes, ExamFolderPageScreens,
                         ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

} // namespace
