// The student import dialog over workbooks written by the test.
#include "students_page_fixture.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/fill_or_scroll.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/theme_look.h"
#include "students/services/workbook/xlsx_reader.h"
#include "students/ui/student_import_dialog.h"
#include "students/ui/student_import_rows.h"
#include "students/workbook/xlsx_file.h"
#include "support/drawn_text_runs.h"
#include "support/glyph_direction.h"
#include "support/icon_search.h"
#include "support/room_check.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <tuple>

#include <fstream>

namespace veskar::students {
namespace {

using testing::settle;

using veskar::model::OrgStructure;

class ImportDialogTest : public testing::StudentsUiTest {
protected:
  void SetUp() override {
    StudentsUiTest::SetUp();
    activate();
  }
  void open() {
    StudentImportDialog::Params params;
    params.nodeId = "n1";
    params.nodeName = "أ";
    params.structure = OrgStructure::defaults();
    params.files = &files;
    params.onImport = [this](const std::vector<veskar::model::Student>& students,
                             StudentImportDialog::ImportProgress,
                             std::function<void(StudentImportDialog::ImportEnd)> finished) {
      imported.push_back(students.size());
      focusedDuringImport = QApplication::focusWidget();
      if (holdImport) {
        heldFinish = std::move(finished);
        return;
      }
      finished({.added = importSucceeds});
    };
    StudentImportDialog::show(window_.get(), params);
    settle(window_.get());
  }
  StudentImportDialog* dialog() const { return find<StudentImportDialog>("studentImportDialog"); }
  QString workbook(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    const auto file = root.path() / name;
    veskar::students::workbook::writeTextWorkbook(file, "الطلاب", rows);
    return QString::fromStdU16String(file.u16string());
  }
  void choose(const QString& file) {
    files.answers = {file};
    QTest::mouseClick(find<QPushButton>("importChooseFile"), Qt::LeftButton);
    while (dialog() && dialog()->busy())
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    settle(window_.get());
  }
  QPushButton* importButton() const { return find<QPushButton>("importRun"); }

  testing::FakeFileDialogs files;
  std::vector<std::size_t> imported;
  bool importSucceeds = true;
  QPointer<QWidget> focusedDuringImport;
  // The import is left under way until the test ends it with `heldFinish`.
  bool holdImport = false;
  std::function<void(StudentImportDialog::ImportEnd)> heldFinish;
};

TEST_F(ImportDialogTest, TheTemplateIsSavedAndTheReviewStepWaitsForARead) {
  open();
  QTest::mouseClick(find("importStepReview"), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(dialog()->step(), StudentImportDialog::ImportStep::file);
  files.answers = {QString::fromStdU16String(root.path().u16string())};
  QTest::mouseClick(find<QPushButton>("importTemplate"), Qt::LeftButton);
  settle(window_.get());
  const auto written = root.path() / std::filesystem::u8path("نموذج_استيراد_الطلاب.xlsx");
  // The path reads from its leading "/" in the Arabic toast: isolated left to right.
  EXPECT_TRUE(toastAsShown().startsWith("تم حفظ النموذج: " + QString(QChar(0x2066)) + "/"))
      << toastAsShown().toStdString();
  EXPECT_EQ(kit::withoutBidiControls(toast()),
            "تم حفظ النموذج: " + QString::fromStdU16String(written.u16string()));
  EXPECT_EQ(veskar::students::workbook::XlsxReader::fromFile(written).sheetNames().size(), 1u);
  files.answers = {std::nullopt};
  dismissToast();
  QTest::mouseClick(find<QPushButton>("importChooseFile"), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(toast(), "");
  EXPECT_FALSE(dialog()->result());
}

TEST_F(ImportDialogTest, RejectedRowsOpenTheErrorsTabAndTheValidOnesAreImported) {
  open();
  choose(workbook("mixed.xlsx",
                  {{"الاسم", "رقم الوزارة"}, {"منى", "1"}, {"هدى", "2"}, {"رنا", "3"}, {"سها", "2"}}));
  EXPECT_EQ(find<QLabel>("importValidCount")->text(), "3 طلاب صالحين");
  EXPECT_EQ(find<QLabel>("importRejectedCount")->text(), "صف مرفوض واحد — راجع تبويب الأخطاء قبل الاستيراد");
  auto* tabs = find<QTabWidget>("importTabs");
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "الطلاب (3)");
  EXPECT_EQ(tabs->tabText(1), "الأخطاء (1)");
  EXPECT_EQ(tabs->currentIndex(), 1);
  auto* errorRows = find<QListView>("importErrorList");
  ASSERT_NE(errorRows, nullptr);
  ASSERT_EQ(errorRows->model()->rowCount(), 1);
  EXPECT_EQ(errorRows->model()->index(0, 0).data().toString(), "السطر 5");
  EXPECT_FALSE(errorRows->model()->index(0, 0).data(ImportReviewRows::kSecondLineRole).toString().isEmpty());
  const auto* studentRows = find<QListView>("importStudentList");
  ASSERT_EQ(studentRows->model()->rowCount(), 3);
  EXPECT_EQ(studentRows->model()->index(2, 0).data().toString(), "رنا");
  EXPECT_EQ(studentRows->model()->index(2, 0).data(ImportReviewRows::kSecondLineRole).toString(), "3");
  ASSERT_EQ(importButton()->text(), "استيراد 3 طلاب");
  QTest::mouseClick(importButton(), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(imported, std::vector<std::size_t>{3});
  EXPECT_EQ(dialog(), nullptr);
}

// A workbook's Latin names and numbers that end in a sign read in their own order in the
// review: in the students' rows and inside the Arabic message of a repeated number.
TEST_F(ImportDialogTest, LatinNamesAndNumbersKeepTheirFinalSigns) {
  open();
  choose(workbook("latin.xlsx", {{"الاسم", "رقم الوزارة"}, {"Mr. Smith Jr.", "B-12."}, {"منى", "B-12."}}));
  auto* tabs = find<QTabWidget>("importTabs");
  ASSERT_NE(tabs, nullptr);
  for (const auto& [tab, list, names] :
       {std::tuple{0, "importStudentList", QStringList{"Mr. Smith Jr.", "B-12."}},
        std::tuple{1, "importErrorList", QStringList{"B-12.", "مستخدم في الصف"}}}) {
    SCOPED_TRACE(list);
    tabs->setCurrentIndex(tab);
    settle(window_.get());
    auto* view = find<QListView>(list);
    ASSERT_NE(view, nullptr);
    const auto runs = veskar::testing::drawnRuns(view->viewport());
    for (const QString& name : names)
      EXPECT_TRUE(veskar::testing::drawnInOrder(runs, name))
          << name.toStdString() << " in " << veskar::testing::drawnTexts(runs);
  }
}

// The review as the teacher reads it: each student's row led by its position in a small
// circle, its name over its number; each rejected row led by a red error icon, its line
// over its message.
TEST_F(ImportDialogTest, ReviewRowsLeadWithThePositionOrAnErrorIconAndStackTheirTwoLines) {
  open();
  choose(workbook("mixed.xlsx", {{"الاسم", "رقم الوزارة"}, {"منى", "1"}, {"هدى", ""}, {"سها", "1"}}));
  auto* tabs = find<QTabWidget>("importTabs");
  ASSERT_NE(tabs, nullptr);
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  const QColor ink = kit::AppTheme::current().color(&kit::ColorScheme::onSurface);
  // Pixels of `picture` in `r` within `tolerance` of `color`.
  const auto inked = [](const QImage& picture, const QRect& r, const QColor& color, int tolerance) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                 std::abs(c.blue() - color.blue()) <=
             tolerance;
      }
    return n;
  };
  struct Case {
    const char* list;
    int tab;
    int row;
    QString first;
    QString second;
  };
  for (const Case& c : {Case{"importStudentList", 0, 1, "هدى", "بدون رقم الوزارة"},
                        Case{"importErrorList", 1, 0, "السطر 4", "الرقم \"1\" مكرر (مستخدم في الصف 2)"}}) {
    SCOPED_TRACE(c.list);
    tabs->setCurrentIndex(c.tab);
    settle(window_.get());
    auto* list = find<QListView>(c.list);
    ASSERT_NE(list, nullptr);
    const QModelIndex index = list->model()->index(c.row, 0);
    EXPECT_EQ(index.data().toString(), c.first);
    EXPECT_EQ(kit::withoutBidiControls(index.data(ImportReviewRows::kSecondLineRole).toString()), c.second);
    auto* delegate = dynamic_cast<ImportReviewDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QRect row = list->visualRect(index);
    const auto at = delegate->layout(row, list->layoutDirection(), list->font(), list->model()->rowCount());
    const QImage picture = list->viewport()->grab().toImage();
    // The mark at the row's start (its right), the two lines after it, one over the other.
    EXPECT_GT(at.mark.left(), at.first.right());
    EXPECT_GE(at.mark.right(), row.right() - 16);
    EXPECT_LT(at.first.center().y(), at.second.center().y());
    EXPECT_TRUE(row.contains(at.first) && row.contains(at.second.adjusted(0, 0, 0, -1)));
    EXPECT_GT(inked(picture, at.first, ink, 60), 10) << "the first line in the body ink";
    const QColor muted = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
    EXPECT_GT(inked(picture, at.second, muted, 60), 10) << "the second line muted below it";
    if (c.tab == 0) {
      // The position's words in the shade of the primary colour that reads on its tint.
      EXPECT_GT(inked(picture, at.mark, kit::wordsOf(primary, kit::faded(primary, 0.14)), 40), 8)
          << "the position in the primary colour's words shade";
      EXPECT_NE(picture.pixelColor(at.mark.center() + QPoint(0, 9)),
                picture.pixelColor(row.left() + 4, row.center().y()))
          << "the circle is filled apart from the row";
    } else {
      const QPixmap icon =
          kit::icon("error_outline", kit::AppColors::errorOf(list->palette()), at.mark.width());
      EXPECT_TRUE(veskar::testing::findIcon(picture, at.mark.adjusted(-2, -2, 2, 2), icon))
          << "the red error icon at the row's start";
    }
  }
}

TEST_F(ImportDialogTest, TheReviewTabsAndListsWearTheKitLook) {
  open();
  std::vector<std::vector<std::string>> rows{{"الاسم", "رقم الوزارة"}};
  for (int i = 0; i < 40; ++i)
    rows.push_back({"طالب " + std::to_string(i), std::to_string(100 + i)});
  rows.push_back({"مكرر", "100"});
  choose(workbook("many.xlsx", rows));
  auto* tabs = find<QTabWidget>("importTabs");
  ASSERT_NE(tabs, nullptr);
  tabs->setCurrentIndex(0);
  settle(window_.get());
  // The chosen tab: its label in the primary colour over a primary line, no native box.
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  const QRect tab = tabs->tabBar()->tabRect(0);
  const QImage bar = tabs->tabBar()->grab().toImage();
  int underline = 0;
  for (int x = tab.left(); x <= tab.right(); ++x)
    underline += QColor(bar.pixel(x, tab.bottom() - 1)) == primary;
  EXPECT_GT(underline, tab.width() * 3 / 4) << "the chosen tab is underlined in the primary colour";
  // The long list scrolls with the kit's thin bar, not the native grey one.
  auto* list = find<QListView>("importStudentList");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  EXPECT_EQ(list->verticalScrollBar()->width(), 8);
}

TEST_F(ImportDialogTest, AllRejectedDisablesImportAndAFailedSecondReadKeepsTheFirst) {
  open();
  choose(workbook("clean.xlsx", {{"الاسم"}, {"منى"}, {"هدى"}}));
  EXPECT_EQ(find<QTabWidget>("importTabs")->count(), 1);
  EXPECT_NE(find("importSummaryClean"), nullptr);
  QTest::mouseClick(find<QPushButton>("importOtherFile"), Qt::LeftButton);
  settle(window_.get());
  const auto bogus = root.path() / "old list.xls";
  std::ofstream(bogus) << "not a workbook";
  choose(QString::fromStdU16String(bogus.u16string()));
  EXPECT_TRUE(toast().startsWith("خطأ في قراءة الملف: ")) << toast().toStdString();
  EXPECT_EQ(find<kit::LineClampLabel>("importChosenName")->text(),
            QString::fromUtf8("\u200F\u2066old list.xls\u2069"));
  ASSERT_TRUE(dialog()->result());
  EXPECT_EQ(dialog()->result()->students.size(), 2u);
  choose(workbook("empty.xlsx", {}));
  EXPECT_TRUE(toast().startsWith("خطأ في قراءة الملف: Exception: ")) << toast().toStdString();
  // Nothing to import: the count says so and the button stays off.
  choose(workbook("headers.xlsx", {{"الاسم", "رقم الوزارة"}}));
  EXPECT_EQ(find<QLabel>("importValidCount")->text(), "0 طالب صالح");
  EXPECT_FALSE(importButton()->isEnabled());
}

// The dialog opens with the keys on its first real action, not on the title's close
// button: Space there picks the file.
TEST_F(ImportDialogTest, TheKeysOpenOnChoosingTheFile) {
  open();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "importChooseFile");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle(window_.get());
  EXPECT_EQ(files.asked.size(), 1);
  EXPECT_NE(dialog(), nullptr) << "the dialog stays";
}

// The step strip answers the keys: Space or Enter on an entry shows its step, and the
// entry keeps the focus in the strip drawn anew.
TEST_F(ImportDialogTest, TheStepStripIsUsedFromTheKeyboard) {
  open();
  choose(workbook("clean.xlsx", {{"الاسم"}, {"منى"}}));
  ASSERT_EQ(dialog()->step(), StudentImportDialog::ImportStep::review);
  find("importStepFile")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle(window_.get());
  EXPECT_EQ(dialog()->step(), StudentImportDialog::ImportStep::file);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "importStepFile");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "importStepReview");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle(window_.get());
  EXPECT_EQ(dialog()->step(), StudentImportDialog::ImportStep::review);
}

// The buttons are drawn anew for the busy spell of a read or an import and after it: the
// keys stay in the dialog meanwhile, not on the title's close button (a second Space would
// close the dialog), and a failed import gives them back to its button.
TEST_F(ImportDialogTest, TheKeysStayWithTheButtonThatStartedTheWork) {
  importSucceeds = false;
  open();
  auto* chooseButton = find<QPushButton>("importChooseFile");
  chooseButton->setFocus();
  files.answers = {workbook("two.xlsx", {{"الاسم"}, {"منى"}, {"هدى"}})};
  QTest::keyClick(chooseButton, Qt::Key_Space);
  ASSERT_TRUE(dialog()->busy());
  const auto inTheDialogBesidesClose = [this](const QWidget* w) {
    return w != nullptr && topRoute()->isAncestorOf(w) && w != find("importDialogTitleClose");
  };
  EXPECT_TRUE(inTheDialogBesidesClose(QApplication::focusWidget())) << "while the workbook is read";
  while (dialog()->busy())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  settle(window_.get());
  ASSERT_EQ(dialog()->step(), StudentImportDialog::ImportStep::review);
  EXPECT_TRUE(inTheDialogBesidesClose(QApplication::focusWidget())) << "on the review step";

  importButton()->setFocus();
  QTest::keyClick(importButton(), Qt::Key_Space);
  settle(window_.get());
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_TRUE(inTheDialogBesidesClose(focusedDuringImport)) << "while the students are imported";
  EXPECT_EQ(QApplication::focusWidget(), importButton()) << "after the import failed";
}

TEST_F(ImportDialogTest, AFailedImportKeepsTheDialogAndEscapeAsksWhenDirty) {
  importSucceeds = false;
  open();
  choose(workbook("one.xlsx", {{"الاسم"}, {"منى"}}));
  QTest::mouseClick(importButton(), Qt::LeftButton);
  settle(window_.get());
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->step(), StudentImportDialog::ImportStep::review);
  EXPECT_TRUE(importButton()->isEnabled());
  escape();
  EXPECT_EQ(confirmationTitle(), "تغييرات غير محفوظة");
  answer(false);
  EXPECT_NE(dialog(), nullptr);
}

// While the students are being written nothing takes the dialog away half done: Escape,
// a click outside and the back action leave it as it is, and it closes once they are in.
TEST_F(ImportDialogTest, TheDialogStaysWhileTheStudentsAreWritten) {
  holdImport = true;
  open();
  choose(workbook("two.xlsx", {{"الاسم"}, {"منى"}, {"هدى"}}));
  QTest::mouseClick(importButton(), Qt::LeftButton);
  settle(window_.get());
  ASSERT_TRUE(heldFinish);
  ASSERT_TRUE(dialog()->importing());
  escape();
  auto* barrier = find("appDialogBarrier");
  ASSERT_NE(barrier, nullptr);
  QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(4, 4));
  settle(window_.get());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
  settle(window_.get());
  EXPECT_NE(dialog(), nullptr) << "still open while writing";
  EXPECT_EQ(confirmationTitle(), "") << "nothing asked either";
  heldFinish({.added = true});
  settle(window_.get());
  EXPECT_EQ(dialog(), nullptr) << "closed once the students are in";
}

// While a workbook is being read the step shows the kit's turning ring, centred; Escape
// then closes the dialog at once, the read is let go and its answer is dropped.
TEST_F(ImportDialogTest, EscapeDuringTheReadClosesWithoutWaiting) {
  open();
  std::vector<std::vector<std::string>> rows{{"الاسم", "رقم الوزارة"}};
  for (int i = 0; i < 5000; ++i)
    rows.push_back({"طالب " + std::to_string(i), std::to_string(i)});
  files.answers = {workbook("large.xlsx", rows)};
  QTest::mouseClick(find<QPushButton>("importChooseFile"), Qt::LeftButton);
  ASSERT_TRUE(dialog()->busy());
  auto* ring = find<kit::BusyRing>("importBusy");
  ASSERT_NE(ring, nullptr);
  const QRect box(ring->mapTo(dialog(), QPoint()), ring->size());
  EXPECT_LE(std::abs(box.center().x() - dialog()->width() / 2), 2) << "centred";
  escape();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(confirmationTitle(), "");
  ASSERT_TRUE(kit::BackgroundJob::waitForDetached());
  settle(window_.get());
  EXPECT_EQ(toast(), "");
  EXPECT_TRUE(imported.empty());
}

// The content is 520 high, or the window's height less 120 when that is less, also when
// the window changes size while the dialog is open, down to the smallest window. A dialog
// whose buttons and margins leave it less (a centred dialog keeps its distance from the
// window's edges) takes what is left rather than scroll round its content.
TEST_F(ImportDialogTest, TheContentIsAsHighAsTheWindowAllows) {
  resizeWindow(1200, 800);
  open();
  QWidget* content = dialog()->parentWidget();
  ASSERT_NE(content, nullptr);
  const struct {
    QSize window;
    int height;
    bool whole; // the dialog has the room for that height
  } cases[] = {{{1200, 800}, 520, true},
               {{1024, 700}, 520, true},
               {{800, 560}, 440, false},
               {{400, 300}, 180, true},
               {{1200, 800}, 520, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window.height());
    resizeWindow(c.window.width(), c.window.height());
    settle(window_.get());
    if (c.whole) {
      EXPECT_EQ(content->height(), c.height);
    } else {
      EXPECT_LT(content->height(), c.height);
      EXPECT_GT(content->height(), c.height - 80);
    }
    auto* scroll = topRoute()->panel()->findChild<QScrollArea*>("appDialogScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
  }
}

// The chosen file's name under the buttons: at most two lines, the rest cut with "…", and
// a name without spaces breaks within the dialog rather than widen the step past it.
TEST_F(ImportDialogTest, TheChosenNameIsCutToTwoLinesInsideTheDialog) {
  const std::string words = "Grade 7 Section B Mathematics Final Term Roster ";
  std::string spaced = "كشف ";
  std::string joined = "كشف_";
  for (int i = 0; i < 4; ++i) {
    spaced += words;
    for (const char c : words)
      joined += c == ' ' ? '_' : c;
  }
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700), QSize(420, 800)}) {
    for (const std::string& name : {spaced + ".xlsx", joined + ".xlsx"}) {
      SCOPED_TRACE(std::to_string(window.width()) + " " + name);
      resizeWindow(window.width(), window.height());
      open();
      const auto file = root.path() / std::filesystem::u8path(name);
      std::ofstream(file) << "not a workbook";
      choose(QString::fromStdU16String(file.u16string()));
      auto* shown = find<kit::LineClampLabel>("importChosenName");
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->shownLines().size(), 2);
      EXPECT_TRUE(shown->isElided());
      const QString last = kit::withoutBidiControls(shown->shownLines().last());
      EXPECT_TRUE(last.endsWith(QChar(0x2026)) || last.endsWith("..."))
          << last.toStdString() << " | " << shown->shownLines().last().toStdString();
      // The cut falls in the Latin part of the name: its "…" stands at the right end of the
      // second line, where ".xlsx" would have been.
      const int line = shown->heightForWidth(shown->width()) / 2;
      QWidget* top = shown->window();
      const QImage second =
          top->grab(QRect(shown->mapTo(top, QPoint(0, line)), QSize(shown->width(), line))).toImage();
      EXPECT_EQ(
          veskar::testing::drawnShortMarkEnd(second, shown->fontMetrics().horizontalAdvance(QChar(0x2026))),
          Qt::RightEdge);
      // Everything of the step stands inside the dialog's panel.
      QWidget* panel = topRoute()->panel();
      const QRect inside = panel->rect();
      for (const char* part :
           {"importChosenName", "importHint", "importChooseFile", "importTemplate", "importCancel"}) {
        QWidget* w = find(part);
        ASSERT_NE(w, nullptr) << part;
        EXPECT_TRUE(inside.contains(QRect(w->mapTo(panel, QPoint()), w->size()))) << part;
      }
      topRoute()->dismiss();
      settle(window_.get());
    }
  }
}

// The review step on a low window: the card, summary and tabs keep their height; while the
// room holds them and a few rows, the rows fill the rest and scroll, and below that the whole
// step scrolls as one with its rows shown whole in it, never one scroll inside another.
TEST_F(ImportDialogTest, TheReviewStepKeepsItsPartsWholeAndScrollsOnce) {
  std::vector<std::vector<std::string>> rows = {{"الاسم", "رقم الوزارة"}};
  for (int i = 0; i < 30; ++i)
    rows.push_back({"طالب " + std::to_string(i), std::to_string(100 + i)});
  rows.push_back({"مكرر", "100"});
  const struct {
    QSize window;
    bool rowsFill;
  } cases[] = {{{400, 300}, false}, {{1024, 420}, false}, {{560, 800}, true}, {{1024, 700}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()));
    resizeWindow(c.window.width(), c.window.height());
    open();
    choose(workbook("thirty.xlsx", rows));
    ASSERT_EQ(dialog()->step(), StudentImportDialog::ImportStep::review);
    QWidget* panel = topRoute()->panel();
    EXPECT_EQ(veskar::testing::squeezedWidgets(panel), "");
    EXPECT_EQ(veskar::testing::scrollingInScrolling(panel), "");
    auto* step = find<kit::FillOrScrollArea>("importReviewStep");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->scrollsWhole(), !c.rowsFill);
    for (const char* name : {"importErrorList", "importStudentList"}) {
      auto* list = find<QListView>(name);
      find<QTabWidget>("importTabs")->setCurrentWidget(list);
      settle(window_.get());
      if (c.rowsFill) {
        // The summary stays in view above rows that fill the rest.
        EXPECT_TRUE(veskar::testing::shownWhole(find("importValidCount"))) << name;
        EXPECT_GE(veskar::testing::shownRect(list->viewport()).height(), list->sizeHintForRow(0)) << name;
      } else {
        // Shown whole inside the scrolling step: all its rows, none scrolled within it.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << name;
        EXPECT_GE(list->viewport()->height(), list->model()->rowCount() * list->sizeHintForRow(0)) << name;
      }
    }
    topRoute()->dismiss();
    settle(window_.get());
  }
}

} // namespace
} // namespace veskar::students
