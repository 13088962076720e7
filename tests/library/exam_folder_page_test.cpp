// The exam folder page offscreen: fixture exam directories, a fake print service and
// fake correction openers.
#include "exam_folder_page_fixture.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/page_route.h"
#include "kit/ui/theme_installer.h"
#include "support/drawn_order.h"
#include "support/glyph_direction.h"
#include "support/held_job.h"
#include "support/painted_colour.h"

#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace fs = std::filesystem;
using namespace veskar::store;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::model::Exam;
using veskar::sheet::PrintOutcome;

namespace {

// An exported exam as the print export leaves it: the key sheet, its canonical copy and
// the students' PDF side by side, and the list of what was printed.
struct FolderPageExport {
  fs::path print;
  fs::path sheets;
};

FolderPageExport folderPageWriteExport(const ExamFolderService& dirs, const Exam& exam, int students,
                                       bool withList = true) {
  const fs::path print = dirs.getPrintDirPath(exam);
  writeFolderFile(print / "answer_key.pdf", "%PDF-KEY");
  writeFolderFile(print / "نموذج_الإجابة.pdf", "%PDF-KEY");
  writeFolderFile(print / "أوراق_الطباعة.pdf", "%PDF-STUDENTS");
  std::vector<std::string> ids;
  for (int i = 0; i < students; ++i)
    ids.push_back("s" + std::to_string(i));
  if (withList) dirs.writePrintedStudents(exam, ids, {print / "أوراق_الطباعة.pdf"});
  return {print, print / "أوراق_الطباعة.pdf"};
}

} // namespace

TEST_F(ExamFolderPageTest, TheStudentsPrintSendsOnlyTheSheetsTheExportListedAndTheKeyOnlyFromItsRow) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  folderPageWriteExport(directories(), exam, 8);
  open(exam);
  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
  settle();

  // The students' row counts sheets, not the files beside them.
  EXPECT_EQ(rowTitled(QStringLiteral("أوراق الطلاب"))->findChild<QLabel*>("sectionRowCount")->text(),
            QStringLiteral("8 أوراق"));

  QTest::mouseClick(window_->findChild<QPushButton*>("printAll"), Qt::LeftButton);
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 1u);
  EXPECT_EQ(printer_->jobs()[0].name, "أوراق_الطباعة.pdf");
  EXPECT_EQ(printer_->jobs()[0].bytes, "%PDF-STUDENTS");
  EXPECT_TRUE(toastText().isEmpty());

  // The students' row prints the same; its list holds no key.
  rowTitled(QStringLiteral("أوراق الطلاب"))->tap();
  settle();
  auto* sheet = topRoute()->findChild<PaperListSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("paperListTitle")->text(), QStringLiteral("أوراق الطلاب (1)"));
  sheet->findChild<QToolButton*>("paperListPrint")->click();
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 2u);
  EXPECT_EQ(printer_->jobs()[1].bytes, "%PDF-STUDENTS");

  // The key prints from its own row, shown by its role rather than its size.
  rowTitled(QStringLiteral("مفتاح الإجابة"))->tap();
  settle();
  sheet = topRoute()->findChild<PaperListSheet*>();
  ASSERT_NE(sheet, nullptr);
  auto* tile = sheet->findChild<PaperTile*>();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->findChildren<QLabel*>().at(2)->text(),
            QStringLiteral("اضغط للعرض — التعديل من «فتح المصمم»"));
  sheet->findChild<QToolButton*>("paperListPrint")->click();
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 3u);
  EXPECT_EQ(printer_->jobs()[2].name, "answer_key.pdf");
}

TEST_F(ExamFolderPageTest, PrintReportsMissingSheetsAndAnOlderExportWithoutAListStillLeavesKeysOut) {
  struct Case {
    const char* name;
    std::vector<std::string> listed; // sheet files in the list (relative); empty: no list
    std::vector<std::string> printed;
    QString toast;
  };
  // A toast stays until another replaces it: the cases that show none come first.
  for (const auto& c :
       std::vector<Case>{{"all there", {"أوراق_الطباعة.pdf"}, {"أوراق_الطباعة.pdf"}, QString()},
                         {"no list", {}, {"أوراق_الطباعة.pdf"}, QString()},
                         {"one gone",
                          {"أوراق_الطباعة.pdf", "النموذج ب/أوراق_الطباعة.pdf"},
                          {"أوراق_الطباعة.pdf"},
                          QStringLiteral("طُبع ملف واحد، و1 غير موجود على القرص.")},
                         {"all gone",
                          {"النموذج ب/أوراق_الطباعة.pdf"},
                          {},
                          QStringLiteral("تعذّر فتح الملفات للطباعة — ربما نُقلت أو حُذفت. أعد التصدير.")}}) {
    SCOPED_TRACE(c.name);
    const Exam exam = sampleExam(std::string("e-") + c.name, c.name, "رياضيات", "الثالث", 10, true);
    const auto exported = folderPageWriteExport(directories(), exam, 3, false);
    std::vector<fs::path> listed;
    for (const auto& f : c.listed)
      listed.push_back(exported.print / f);
    if (!listed.empty()) directories().writePrintedStudents(exam, {"s1"}, listed);
    printer_ = std::make_shared<veskar::testing::RecordingPrinter>();
    open(exam);
    veskar::kit::AppToast::setHost(nullptr);
    veskar::kit::AppToast::setHost(window_.get());
    page_->printAllStudentPapers();
    waitForPrint();
    EXPECT_EQ(printer_->names(), c.printed);
    EXPECT_EQ(toastText(), c.toast);
    closePage();
  }
}

TEST_F(ExamFolderPageTest, ACancelledPrintDrawsNoFurtherPageAndSaysNothing) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  const auto exported = folderPageWriteExport(directories(), exam, 30, false);
  directories().writePrintedStudents(exam, {"s1"}, {exported.sheets, exported.sheets});
  printer_->pagesPerJob = 30;
  auto third = std::make_shared<veskar::testing::JobLatch>();
  printer_->pageHook = [third](int page) {
    if (page == 3) third->hold();
  };
  // As on a one-core machine, where Qt's shared pool has a single thread.
  const veskar::testing::OneThreadSharedPool oneThread;
  open(exam);
  page_->printAllStudentPapers();
  // The window stays live while the pages are drawn: it paints, and the progress view
  // shows and answers.
  third->waitUntilHeld();
  EXPECT_TRUE(veskar::testing::paintsWhileHeld(window_.get(), *third));
  veskar::test::waitUntil([&] { return window_->findChild<QPushButton*>("printProgressCancel") != nullptr; });
  auto* cancel = window_->findChild<QPushButton*>("printProgressCancel");
  ASSERT_NE(cancel, nullptr);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(cancel->text(), QStringLiteral("جارٍ الإلغاء…"));
  third->letGo();
  waitForPrint();
  ASSERT_EQ(printer_->jobs().size(), 1u) << "the second document is not started";
  EXPECT_EQ(printer_->jobs()[0].pagesDrawn, 3) << "the page being drawn ends, none follows";
  EXPECT_TRUE(toastText().isEmpty());
  EXPECT_EQ(window_->findChild<QPushButton*>("printProgressCancel"), nullptr);
}

TEST_F(ExamFolderPageTest, AListingFailureShowsTheErrorViewWhoseRetryLoadsAgain) {
  const Exam exam = sampleExam("e1", "العلوم");
  open(exam);
  const fs::path dir = directories().getExamFolderPath(exam);
  fs::remove_all(dir);
  writeFolderFile(dir, "not a folder");
  reload();
  auto* title = window_->findChild<QLabel*>("emptyStateTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("تعذّر فتح مجلد الاختبار"));
  auto* retry = window_->findChild<QPushButton*>("emptyStateAction");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->icon().pixmap(20, 20).toImage(),
            veskar::kit::appIcon(veskar::kit::AppIcon::refresh, Qt::white).pixmap(20, 20).toImage())
      << "a retry shows the refresh symbol";
  fs::remove(dir);
  QTest::mouseClick(retry, Qt::LeftButton);
  veskar::test::waitUntil([&] { return page_->controller().runningReloads() == 0; });
  settle();
  EXPECT_FALSE(page_->controller().loadError());
  EXPECT_TRUE(fs::is_directory(dir)) << "the retry ensures the directory again";
  EXPECT_NE(page_->stepsView(), nullptr);
}

TEST_F(ExamFolderPageTest, StepsFollowTheNextActionAndTheCompactButtonMatchesIt) {
  const Exam incomplete = sampleExam("e1", "العلوم", "", "", 10, false);
  open(incomplete, 700);
  auto* cta = window_->findChild<QPushButton*>("stepsCta");
  ASSERT_NE(cta, nullptr);
  EXPECT_EQ(cta->text(), QStringLiteral("أكمل التصميم"));
  closePage();

  const Exam ready = sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true);
  open(ready, 1280);
  EXPECT_EQ(page_->stepsView()->shownStep(), ExamStepsView::Step::print);
  ASSERT_NE(window_->findChild<QWidget*>("inlineHint"), nullptr) << "nothing exported yet";
  EXPECT_EQ(window_->findChild<QWidget*>("printAll"), nullptr);
  page_->printAllStudentPapers();
  settle();
  EXPECT_EQ(toastText(), QStringLiteral("لا توجد أوراق للطباعة"));

  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_3"), Qt::LeftButton);
  settle();
  writeFolderFile(directories().getPrintDirPath(ready) / "أوراق_الطباعة.pdf");
  reload();
  EXPECT_EQ(page_->stepsView()->shownStep(), ExamStepsView::Step::correct) << "the choice survives a reload";
}

TEST_F(ExamFolderPageTest, DeletingTheExamClosesThePageAfterTheLibraryDeletedIt) {
  const Exam exam = sampleExam("e1", "العلوم");
  open(exam);
  QSignalSpy closed(page_, &ExamFolderPage::closed);
  page_->confirmDelete();
  settle();
  QTest::mouseClick(window_->findChild<QPushButton*>("confirmDialogConfirm"), Qt::LeftButton);
  settle();
  ASSERT_EQ(deleted_.size(), 1u);
  EXPECT_EQ(closed.count(), 1);
}

// A course and class typed in Latin letters that end in a sign: the header's line reads
// "رياضيات · Grade 3. · 30 سؤالًا" in that order, the count beside its noun, and the
// deletion confirmation names the exam in its own order.
TEST_F(ExamFolderPageTest, LatinNamesReadInTheirOwnOrderInTheHeaderAndTheConfirmation) {
  using veskar::testing::drawnLines;
  using veskar::testing::seenFromLeft;
  const Exam exam = sampleExam("e1", "Mr. Smith Jr.", "رياضيات", "Grade 3.", 30);
  open(exam);
  auto* line = window_->findChild<QWidget*>("examFolderHeaderLine");
  ASSERT_NE(line, nullptr);
  const QString shown = drawnLines(line).join('\n');
  EXPECT_EQ(shown, seenFromLeft(QStringLiteral("سؤالًا"), Qt::RightToLeft) +
                       QStringLiteral(" 30 · Grade 3. · ") +
                       seenFromLeft(QStringLiteral("رياضيات"), Qt::RightToLeft));
  page_->confirmDelete();
  settle();
  const QStringList asked = drawnLines(window_.get());
  EXPECT_TRUE(asked.join('\n').contains(QStringLiteral("Mr. Smith Jr.")));
  EXPECT_EQ(veskar::testing::misreadNames(asked, veskar::testing::latinNamesEndingInSigns()), QStringList());
}

TEST_F(ExamFolderPageTest, BackIsTheBackArrowOfTheOtherScreensAndTheStepsPointOnward) {
  using veskar::testing::glyphPointsLeft;
  open(sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true), 1280);
  auto* back = window_->findChild<QToolButton*>("examFolderBack");
  ASSERT_NE(back, nullptr);
  const QPixmap shown = back->icon().pixmap(32, 32);
  // The designer, the correction and the review go back with the arrow, not a chevron.
  EXPECT_TRUE(veskar::testing::sameGlyph(
      shown, veskar::kit::arrowIcon(veskar::kit::Heading::back, Qt::black, back).pixmap(32, 32)));
  EXPECT_FALSE(glyphPointsLeft(shown, false)) << "back points right in the right-to-left page";
  for (const char* name : {"stepTile_1", "stepTile_2", "stepTile_3"}) {
    auto* tile = window_->findChild<QPushButton*>(name);
    ASSERT_NE(tile, nullptr) << name;
    QPixmap arrow;
    for (auto* label : tile->findChildren<QLabel*>())
      if (!label->pixmap().isNull()) arrow = label->pixmap();
    ASSERT_FALSE(arrow.isNull()) << name;
    EXPECT_TRUE(glyphPointsLeft(arrow, true)) << name << ": onward points left";
  }
}

namespace {

// The x-extent of the reddish pixels (the error colour) in `rect` of `image`, 0 for none.
int folderPageRedExtent(const QImage& image, const QRect& rect) {
  int left = rect.right() + 1, right = rect.left() - 1;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > c.green() + 70 && c.red() > c.blue() + 70)
        left = std::min(left, x), right = std::max(right, x);
    }
  return right >= left ? right - left + 1 : 0;
}

// Opens `menu`, and answers how wide the error-coloured ink of each of its actions runs.
std::vector<int> folderPageMenuRedInk(QMenu* menu) {
  menu->popup(QPoint(300, 100));
  QApplication::processEvents();
  const QImage seen = menu->grab().toImage();
  std::vector<int> out;
  for (QAction* a : menu->actions())
    out.push_back(folderPageRedExtent(seen, menu->actionGeometry(a)));
  menu->close();
  QApplication::processEvents();
  return out;
}

} // namespace

// The header is a bar with a divider below it; the wide layout's divider between the
// steps and the detail runs its whole height; rows lie on a tinted surface; "حذف الامتحان"
// and a row's "حذف" show icon and label in the error colour.
TEST_F(ExamFolderPageTest, HeaderAndStepDividersTintedRowsAndRedDeleteItems) {
  const Exam exam = sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true);
  folderPageWriteExport(directories(), exam, 3);
  for (const int width : {1200, 1024}) {
    SCOPED_TRACE(width);
    open(exam, width);
    QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
    settle();

    auto* header = window_->findChild<ExamFolderHeader*>();
    auto* line = window_->findChild<QWidget*>("examFolderHeaderLine");
    // The line of subject, class and count is muted, as on the exam's card.
    const QColor muted = veskar::kit::AppTheme::current().color(&veskar::kit::ColorScheme::onSurfaceVariant);
    const QColor ink = veskar::kit::AppTheme::current().color(&veskar::kit::ColorScheme::onSurface);
    EXPECT_TRUE(veskar::testing::paintsColour(line, muted));
    EXPECT_FALSE(veskar::testing::paintsColour(line, ink));
    auto* divider = window_->findChild<QFrame*>("examFolderHeaderDivider");
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(divider->isVisible());
    EXPECT_EQ(divider->height(), 1);
    EXPECT_GE(divider->width(), header->width() - 2) << "across the page";
    EXPECT_GT(divider->mapTo(header, QPoint()).y(), line->mapTo(header, QPoint(0, line->height())).y() - 1);
    const QColor outline = veskar::kit::AppTheme::current().color(&veskar::kit::ColorScheme::outline);
    EXPECT_EQ(divider->grab().toImage().pixelColor(divider->width() / 2, 0).rgb(), outline.rgb());

    auto* steps = page_->stepsView();
    auto* rule = window_->findChild<QFrame*>("stepsDivider");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->width(), 1);
    EXPECT_GE(rule->height(), steps->height() - 2) << "the whole height, not a dot";
    const QImage ruled = steps->grab().toImage();
    const int x = rule->mapTo(steps, QPoint()).x();
    for (const int y : {2, steps->height() / 2, steps->height() - 3})
      EXPECT_EQ(ruled.pixelColor(x, y).rgb(), outline.rgb()) << y;

    SectionRow* row = rowTitled(QStringLiteral("أوراق الطلاب"));
    ASSERT_NE(row, nullptr);
    const QImage rowSeen = window_->grab(QRect(row->mapTo(window_.get(), QPoint()), row->size())).toImage();
    const QColor inside = rowSeen.pixelColor(row->width() / 2, 4);
    const QPoint below = row->mapTo(window_.get(), QPoint(row->width() / 2, row->height() + 2));
    const QColor page = window_->grab(QRect(below, QSize(1, 1))).toImage().pixelColor(0, 0);
    EXPECT_NE(inside.rgb(), page.rgb()) << "the row stands on its own surface";
    EXPECT_GT(inside.blue(), inside.red()) << "tinted with the primary colour";
    EXPECT_LT(std::abs(inside.lightness() - page.lightness()), 40) << "lightly";
    // A row that opens is a stop of the keys.
    EXPECT_EQ(row->focusPolicy(), row->params().onTap ? Qt::StrongFocus : Qt::NoFocus);

    auto* menu = window_->findChild<QToolButton*>("examFolderMore")->menu();
    const std::vector<int> header_ink = folderPageMenuRedInk(menu);
    ASSERT_EQ(header_ink.size(), 3u);
    EXPECT_EQ(header_ink[0], 0);
    EXPECT_EQ(header_ink[1], 0);
    EXPECT_GT(header_ink[2], 60) << "icon and label of حذف الامتحان";
    const std::vector<int> row_ink =
        folderPageMenuRedInk(row->findChild<QToolButton*>("sectionRowMenu")->menu());
    ASSERT_EQ(row_ink.size(), 1u);
    EXPECT_GT(row_ink[0], 40) << "icon and label of حذف";
    closePage();
  }
}

// A step tile's subtitle takes the room its tile has: across the page in a compact
// window, within the 320 px list in a wide one, cut with "…" only beyond it; the tile is
// as tall as its title and subtitle need (64 at least), so no descender is cut.
TEST_F(ExamFolderPageTest, AStepSubtitleUsesTheRoomItsTileHas) {
  const Exam exam = sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true);
  for (const int width : {700, 1200, 1024}) {
    SCOPED_TRACE(width);
    open(exam, width);
    for (int n = 1; n <= 3; ++n) {
      auto* tile = window_->findChild<QPushButton*>(QStringLiteral("stepTile_%1").arg(n));
      ASSERT_NE(tile, nullptr) << n;
      auto* subtitle = tile->findChild<veskar::kit::LineClampLabel*>("stepSubtitle");
      ASSERT_NE(subtitle, nullptr) << n;
      const QRect inTile(subtitle->mapTo(tile, QPoint()), subtitle->size());
      EXPECT_TRUE(tile->rect().contains(inTile)) << n;
      EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width())) << n;
      EXPECT_GE(tile->height(), 64) << n;
      // All of the tile but its badge, arrow and margins.
      EXPECT_GE(subtitle->width(), tile->width() - 12 - 28 - 16 - 12 - 2 * 6 - 4) << n;
      if (width < 800) {
        EXPECT_GT(subtitle->width(), 240) << n;
        EXPECT_FALSE(subtitle->isElided()) << n;
      }
    }
    closePage();
  }
}

// In the smallest window the steps and the empty correct step scroll: no tile is pressed
// below the height its lines need, and no text lies under the button.
TEST_F(ExamFolderPageTest, InALowWindowTheStepsScrollRatherThanSqueeze) {
  const Exam exam = sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true);
  open(exam, 400);
  resizeWindow(400, 300);
  page_->setGeometry(window_->rect());
  settle();
  for (int n = 1; n <= 3; ++n) {
    auto* tile = window_->findChild<QPushButton*>(QStringLiteral("stepTile_%1").arg(n));
    ASSERT_NE(tile, nullptr) << n;
    auto* subtitle = tile->findChild<veskar::kit::LineClampLabel*>("stepSubtitle");
    EXPECT_GE(tile->height(), 64) << n;
    EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width())) << n;
  }
  auto* cta = window_->findChild<QPushButton*>("stepsCta");
  ASSERT_NE(cta, nullptr);
  EXPECT_TRUE(cta->isVisible());
  EXPECT_LE(cta->mapTo(window_.get(), QPoint(0, cta->height())).y(), 300) << "the button stays in the window";

  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_3"), Qt::LeftButton);
  settle();
  auto* route = window_->findChild<veskar::kit::PageRoute*>();
  ASSERT_NE(route, nullptr);
  auto* start = route->findChild<QPushButton*>("startCorrection");
  ASSERT_NE(start, nullptr);
  QLabel* text = nullptr;
  for (auto* label : route->findChildren<QLabel*>())
    if (label->wordWrap() && label->text().startsWith(QStringLiteral("وجّه"))) text = label;
  ASSERT_NE(text, nullptr);
  EXPECT_GE(text->height(), text->heightForWidth(text->width()));
  EXPECT_LE(text->mapTo(window_.get(), QPoint(0, text->height())).y(),
            start->mapTo(window_.get(), QPoint()).y())
      << "the text ends above the button";
}

// A step's page opened in a compact window stays while the window stays compact, and
// closes when it widens to the wide arrangement, which then shows that step beside the
// steps (not the step the next action would show).
TEST_F(ExamFolderPageTest, AStepsPageClosesWhenTheWideArrangementShowsTheStep) {
  // Designed, nothing printed: the next action is to print, so the print step is the one
  // the wide arrangement shows of itself.
  open(sampleExam("e2", "الرياضيات", "رياضيات", "الثالث", 10, true), 560);
  QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_3"), Qt::LeftButton);
  settle();
  const auto shownRoutes = [this] {
    int shown = 0;
    for (auto* route : window_->findChildren<veskar::kit::PageRoute*>())
      shown += route->isVisible() ? 1 : 0;
    return shown;
  };
  ASSERT_EQ(shownRoutes(), 1);
  for (const QSize size : {QSize(799, 800), QSize(400, 300), QSize(1200, 800)}) {
    SCOPED_TRACE(size.width());
    resizeWindow(size.width(), size.height());
    page_->setGeometry(window_->rect());
    settle();
    EXPECT_EQ(shownRoutes(), size.width() < 800 ? 1 : 0);
  }
  ExamStepsView* steps = nullptr;
  for (auto* view : window_->findChildren<ExamStepsView*>("examStepsWide"))
    if (view->isVisible()) steps = view;
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->shownStep(), ExamStepsView::Step::correct);
}

// The compact headline is one line across the whole line beside its dot.
TEST_F(ExamFolderPageTest, TheCompactHeadlineTakesTheLinesWidth) {
  open(sampleExam("e1", "العلوم", "", "", 10, false), 700);
  auto* headline = window_->findChild<veskar::kit::LineClampLabel*>("stepsHeadline");
  ASSERT_NE(headline, nullptr);
  auto* steps = page_->stepsView();
  EXPECT_GE(headline->width(), steps->width() - 40);
  EXPECT_EQ(headline->shownLines().size(), 1);
  EXPECT_FALSE(headline->isElided());
}

namespace {

bool folderLookClose(const QColor& a, const QColor& b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The box of `widget` as the window shows it: the theme's outline along the middle of its
// top and start edges, and none at its corners, which the rounding leaves to what lies
// behind (a square frame draws its line there too).
void expectRoundedOutline(QWidget* window, QWidget* widget) {
  const QImage shot = window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
  const QColor outline = veskar::kit::AppTheme::current().color(&veskar::kit::ColorScheme::outline);
  const int w = shot.width(), h = shot.height();
  EXPECT_TRUE(folderLookClose(shot.pixelColor(w / 2, 0), outline))
      << shot.pixelColor(w / 2, 0).name().toStdString();
  EXPECT_TRUE(folderLookClose(shot.pixelColor(w - 1, h / 2), outline))
      << shot.pixelColor(w - 1, h / 2).name().toStdString();
  for (const QPoint corner : {QPoint(0, 2), QPoint(2, 0), QPoint(w - 1, 2), QPoint(w - 3, h - 1)})
    EXPECT_FALSE(folderLookClose(shot.pixelColor(corner), outline, 3))
        << "corner " << corner.x() << "," << corner.y() << " "
        << shot.pixelColor(corner).name().toStdString();
}

// The columns of `label` holding its text's ink, as the window shows it.
std::pair<int, int> folderLookInkColumns(QWidget* window, QLabel* label) {
  const QImage shot = window->grab(QRect(label->mapTo(window, QPoint()), label->size())).toImage();
  const QColor ground = shot.pixelColor(0, 0);
  int first = shot.width(), last = -1;
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < shot.height(); ++y)
      if (!folderLookClose(shot.pixelColor(x, y), ground, 40)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

} // namespace

// A paper of the students' batch in its list, at the opening and smallest windows in both
// themes: a rounded card in the theme's outline, and its size, Latin only ("12.5 KB"),
// under the name at the row's start rather than at the far side by "فتح خارج التطبيق".
TEST_F(ExamFolderPageTest, APaperTileIsARoundedCardWithItsSizeUnderItsName) {
  const Exam exam = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  folderPageWriteExport(directories(), exam, 3);
  std::filesystem::resize_file(directories().getPrintDirPath(exam) / "أوراق_الطباعة.pdf", 12800);
  for (const bool dark : {false, true}) {
    veskar::kit::installAppTheme(dark ? veskar::kit::AppTheme::darkTheme()
                                      : veskar::kit::AppTheme::lightTheme());
    for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
      SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << size.width());
      open(exam, size.width());
      resizeWindow(size.width(), size.height());
      page_->setGeometry(window_->rect());
      settle();
      QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
      settle();
      rowTitled(QStringLiteral("أوراق الطلاب"))->tap();
      for (auto* slide : window_->findChildren<QPropertyAnimation*>())
        slide->setCurrentTime(slide->duration());
      settle();
      auto* tile = topRoute()->findChild<PaperTile*>();
      ASSERT_NE(tile, nullptr);
      auto* name = tile->findChild<QLabel*>("paperTileName");
      auto* size_ = tile->findChild<QLabel*>("paperTileSubtitle");
      auto* external = tile->findChild<QToolButton*>("paperTileExternal");
      ASSERT_TRUE(name && size_ && external);
      EXPECT_EQ(veskar::kit::withoutBidiControls(size_->text()), QStringLiteral("12.5 KB"));
      expectRoundedOutline(window_.get(), tile);
      // Under the name, both starting at the right.
      const auto [nameFrom, nameTo] = folderLookInkColumns(window_.get(), name);
      const auto [sizeFrom, sizeTo] = folderLookInkColumns(window_.get(), size_);
      ASSERT_GE(nameTo, 0);
      ASSERT_GE(sizeTo, 0);
      const int nameEnd = name->mapTo(tile, QPoint(nameTo, 0)).x();
      const int sizeEnd = size_->mapTo(tile, QPoint(sizeTo, 0)).x();
      EXPECT_LE(std::abs(nameEnd - sizeEnd), 4) << nameEnd << " " << sizeEnd;
      EXPECT_GT(size_->mapTo(tile, QPoint(sizeFrom, 0)).x(), tile->width() / 2);
      EXPECT_GT(size_->mapTo(tile, QPoint()).y(), name->mapTo(tile, QPoint()).y());
      topRoute()->dismiss();
      closePage();
    }
  }
}

// The steps' rows at the opening and smallest windows in both themes: a row's subtitle
// in the small type under its title, and the print step's hint before any export in a
// rounded box bordered in the theme's outline.
TEST_F(ExamFolderPageTest, ARowsSubtitleIsSmallAndTheHintIsARoundedBorderedBox) {
  const Exam exported = sampleExam("e1", "الرياضيات", "رياضيات", "الثالث", 10, true);
  const Exam fresh = sampleExam("e2", "العلوم", "علوم", "الثالث", 10, true);
  folderPageWriteExport(directories(), exported, 3);
  const int small = veskar::kit::AppTheme::current().font(veskar::kit::TextStyle::bodySmall).pixelSize();
  for (const bool dark : {false, true}) {
    veskar::kit::installAppTheme(dark ? veskar::kit::AppTheme::darkTheme()
                                      : veskar::kit::AppTheme::lightTheme());
    for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
      SCOPED_TRACE(::testing::Message() << (dark ? "dark " : "light ") << size.width());
      open(exported, size.width());
      resizeWindow(size.width(), size.height());
      page_->setGeometry(window_->rect());
      QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
      settle();
      SectionRow* row = rowTitled(QStringLiteral("أوراق الطلاب"));
      ASSERT_NE(row, nullptr);
      auto* title = row->findChild<QWidget*>("sectionRowTitle");
      auto* subtitle = row->findChild<QLabel*>("sectionRowSubtitle");
      ASSERT_TRUE(title && subtitle && subtitle->isVisible());
      EXPECT_EQ(subtitle->fontInfo().pixelSize(), small);
      EXPECT_LT(subtitle->fontInfo().pixelSize(), title->fontInfo().pixelSize());
      closePage();

      open(fresh, size.width());
      resizeWindow(size.width(), size.height());
      page_->setGeometry(window_->rect());
      QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_2"), Qt::LeftButton);
      settle();
      QWidget* hint = nullptr;
      for (auto* shown : window_->findChildren<InlineHint*>())
        if (shown->isVisible()) hint = shown;
      ASSERT_NE(hint, nullptr);
      expectRoundedOutline(window_.get(), hint);
      closePage();
    }
  }
}

// A missing student's row names the student at the row's start, beside its icon, whatever
// the name's first letter: a Latin name too, which a label would stand at its far end.
TEST_F(ExamFolderPageTest, AMissingStudentsNameStandsBesideItsIcon) {
  for (const char* name : {"سارة أحمد", "Smith, J.", "Nour Saleh نور", "(Ali) حسن."}) {
    SCOPED_TRACE(name);
    auto* row = new SectionRow({veskar::kit::icon("person_off", Qt::black), QString::fromUtf8(name), 0,
                                QStringLiteral("لا توجد ورقة له في أي دفعة"), QStringLiteral("مفقودة")},
                               window_.get());
    row->setGeometry(0, 0, 600, 64);
    row->show();
    settle();
    auto* title = row->findChild<QWidget*>("sectionRowTitle");
    ASSERT_NE(title, nullptr);
    const auto runs = veskar::testing::drawnRuns(title);
    ASSERT_FALSE(runs.empty());
    qreal right = 0;
    for (const auto& run : runs)
      right = std::max(right, run.right);
    EXPECT_GT(right, title->width() - 8) << "drawn up to " << right << " of " << title->width();
    delete row;
  }
}
