// Renders the exam library's views in both themes; with VESKAR_SCREENS_DIR set they
// are written there as PNG.
#include "library_screens_check.h"
#include "library_ui_fixture.h"
#include "support/long_names.h"

#include "kit/ui/theme_installer.h"
#include "library/ui/exam_actions_sheet.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "library/ui/exam_folder_grid.h"
#include "library/ui/exams_grid_view.h"
#include "library/ui/exams_view_toggle.h"
#include "library/ui/external_file_grid.h"
#include "library/ui/move_to_folder_dialog.h"

#include <QVBoxLayout>

using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::kit::AppTheme;
using veskar::kit::Brightness;
namespace longnames = veskar::testing::longnames;

namespace {

// Brightness is the test parameter, so each TEST_P body runs once in the light theme and once in
// the dark one, with its own picture names.
class LibraryScreensTest : public LibraryUiTest, public ::testing::WithParamInterface<Brightness> {
protected:
  // The base set-up comes first, then the theme goes in before a test body creates its first
  // widget. The suffix carries ".png", which libraryScreensCheck cuts off again to name the screen
  // in a fault.
  void SetUp() override {
    LibraryUiTest::SetUp();
    installAppTheme(GetParam() == Brightness::dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    suffix_ = GetParam() == Brightness::dark ? "-dark.png" : "-light.png";
  }
  // The exam's action sheets and its information sheet over the window, in `size`.
  void sheets(const veskar::testing::ScreenSize& size);
  // Ends each picture's name; SheetsWithLeastRoom also reads it to tell which theme is running.
  QString suffix_;
};

// The first exam has the long names and is the one sheets() opens. The third has an empty class
// and the fourth an empty subject, so the grid is also drawn with those texts absent.
std::vector<veskar::model::Exam> sampleExams() {
  veskar::correction::ExamCorrectionStats none;
  return {sampleExam("e1", longnames::kExam, longnames::kSubject, longnames::kClass, 20, true),
          sampleExam("e2", "اختبار منتصف الفصل", "علوم", "الثالث ب", 30, false),
          sampleExam("e3", "الاختبار النهائي - الهندسة", "رياضيات", "", 40, true),
          sampleExam("e4", "اختبار قصير في الكسور", "", "الثاني", 10, true),
          sampleExam("e5", "مراجعة عامة", "لغة عربية", "الرابع", 25, false)};
}

// Call it once per window: it installs the window's layout, and Qt does not replace a layout that
// is already set.
void fillLibrary(QWidget* window, bool compact) {
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(12);
  column->addWidget(new ExamsCompactViewToggle(ExamsView::exams, {}, 2), 0, Qt::AlignRight);
  ExamFolderGrid::Params folders;
  folders.folders = {sampleFolder("a", "الفصل الدراسي الأول"), sampleFolder("b", "الفصل الدراسي الثاني"),
                     sampleFolder("c", longnames::kSubject)};
  // Folder "c" is left out on purpose of the sample: it shows a tile for which no count was given,
  // under a long name.
  folders.itemCounts = {{"a", 4}, {"b", 1}};
  column->addWidget(new ExamFolderGrid(folders));
  ExternalFileGrid::Params files;
  files.files = {{"f1", "خطة المنهج.pdf", "/x/1.pdf", {}, {}},
                 {"f2", "كشف الدرجات.xlsx", "/x/2.xlsx", {}, {}},
                 {"f3", "صورة السبورة.jpg", "/x/3.jpg", {}, {}}};
  column->addWidget(new ExternalFileGrid(files));
  ExamsGridView::Params exams;
  exams.exams = sampleExams();
  // Only "e1" gets figures, 28 scanned of 30 printed, so one grid shows an exam with correction
  // figures beside four without.
  veskar::correction::ExamCorrectionStats corrected;
  corrected.scannedCount = 28;
  corrected.printedCount = 30;
  exams.stats = {{"e1", corrected}};
  // Stretch 1 gives the exams whatever height the rows above leave; those have stretch 0.
  column->addWidget(new ExamsGridView(exams), 1);
  (void)compact;
}

TEST_P(LibraryScreensTest, GridWideAndCompactWithFolderAndFileTiles) {
  fillLibrary(window_.get(), false);
  // The widgets are built once and only resized, so each picture also shows that the same grid
  // adapts to a new width.
  for (const auto& size : veskar::testing::screenSizes({{420, 860, "compact"}})) {
    resizeWindow(size.width, size.height);
    settle();
    // A null image means no picture was taken. Faults on the screen itself are reported inside
    // libraryScreensCheck, not by this expectation.
    EXPECT_FALSE(
        libraryScreensCheck(window_.get(), QString("library-grid-%1%2").arg(size.name, suffix_)).isNull());
  }
}

// Opens three sheets in turn: the actions of an exam in use, those of an archived one, then the
// information editor. Each is dismissed before the next, so callers can loop over sizes and find
// the window as they left it.
void LibraryScreensTest::sheets(const veskar::testing::ScreenSize& size) {
  QWidget* window = window_.get();
  const QString& suffix = suffix_;
  for (const bool archived : {false, true}) {
    const auto builder = [archived](const veskar::kit::DialogCloser<int>&) -> QWidget* {
      ExamActionsSheet::Params p;
      p.exam = sampleExams().front();
      p.archived = archived;
      // One empty handler is assigned through the chain to all six callbacks, so the sheet has a
      // handler for every action in both states.
      p.onEditInfo = p.onMove = p.onCopy = p.onArchive = p.onRestore = p.onDelete = [] {};
      return new ExamActionsSheet(p);
    };
    // The call returns while the sheet is still up; the route it gives back is what closes it
    // after the picture.
    auto* route = veskar::kit::showAppSheet<int>(window, builder);
    settle();
    EXPECT_FALSE(libraryScreensCheck(
                     window, QString(archived ? "library-archived-actions-" : "library-exam-actions-") +
                                 size.name + suffix)
                     .isNull());
    route->dismiss();
    settle();
  }
  ExamInfoServices services;
  auto* route = openExamInfoEditor(window, sampleExams().front(), "s1", {}, std::nullopt, services, {});
  settle();
  EXPECT_FALSE(
      libraryScreensCheck(window, QString("library-info-sheet-%1%2").arg(size.name, suffix)).isNull());
  route->dismiss();
  settle();
}

TEST_P(LibraryScreensTest, ActionSheetsAndTheInformationSheet) {
  fillLibrary(window_.get(), false);
  for (const auto& size : veskar::testing::screenSizes()) {
    resizeWindow(size.width, size.height);
    settle();
    sheets(size);
  }
}

// The same sheets in the windows of least room (over an empty page): their buttons whole,
// what does not fit above them scrolls.
TEST_P(LibraryScreensTest, SheetsWithLeastRoom) {
  // Skipped before any sheet opens; only the "-light.png" run goes on to the loop.
  if (suffix_.contains("dark")) GTEST_SKIP() << "the light theme shows the layout";
  for (const auto& size : veskar::testing::leastRoomSizes()) {
    resizeWindow(size.width, size.height);
    settle();
    sheets(size);
  }
}

// The source-file choice with a long Latin file name and a long Arabic one: each row one
// line ending in "…", the list never wider than the dialog, in the opening window and in
// the smallest the program allows.
TEST_P(LibraryScreensTest, SourceFileChoiceWithLongNames) {
  const std::vector<SimpleOption> options{
      {QStringLiteral("بدون ملف"), "", "sourceOption_none"},
      {"Final_Grades_Report_for_Grade_Five_Section_B_Mathematics_Second_Term_Corrected_Copy_2.xlsx",
       "/x/1.xlsx", "sourceOption_1", true},
      {QStringLiteral("كشف درجات الفصل الدراسي الثاني للصف الخامس الابتدائي شعبة ب مادة الرياضيات.pdf"),
       "/x/2.pdf", "sourceOption_2", true}};
  // The name "400" goes into the picture's name, as in "library-source-file-400-light.png".
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::ScreenSize{400, 300, "400"}}) {
    resizeWindow(size.width, size.height);
    settle();
    auto* route =
        showSimpleOptionsDialog(window_.get(), QStringLiteral("اختر ملف المصدر (اختياري)"), options, {});
    settle();
    EXPECT_FALSE(
        libraryScreensCheck(window_.get(), QString("library-source-file-%1%2").arg(size.name, suffix_))
            .isNull());
    route->dismiss();
    settle();
  }
}

// The generator ends the test names with "Dark" or "Light" instead of an index; GoogleTest needs
// these to be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Themes, LibraryScreensTest, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

} // namespace
