// The exams page driven as a teacher drives it: offscreen, real widgets, a library
// in memory and the exam folders in a temporary installation.
#include "exams_page_fixture.h"

#include "kit/services/app_theme.h"
#include "kit/ui/elided_button.h"
#include "kit/ui/grid_tile_card.h"
#include "kit/ui/input_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "library/ui/exam_card.h"
#include "library/ui/exam_folder_grid.h"
#include "library/ui/exams_grid_view.h"
#include "library/ui/exams_page.h"
#include "library/ui/library_openers.h"
#include "support/drawn_order.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::model::Exam;

// Runs filterExams over three exams and compares the ids, which checks the order of the results as
// well as their presence.
TEST(ExamsSearch, LetterFormsMatchLooselyAndEmptyQueriesListEverything) {
  const std::vector<Exam> exams{sampleExam("1", "أحمد والرياضيات", "علوم"),
                                sampleExam("2", "مدرسة الهدى", "لغة"), sampleExam("3", "اختبار", "فيزياء")};
  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  // The first three queries differ from the names in one letter form: alef without its hamza, heh
  // for teh marbuta, yeh for alef maksura. "فيزياء" is found through the exam's third argument,
  // not its name. A fatha with a tatweel folds to nothing, so it lists everything as the blank
  // query does.
  for (const auto& c : std::vector<Case>{{"احمد", {"1"}},
                                         {"مدرسه", {"2"}},
                                         {"الهدي", {"2"}},
                                         {"فيزياء", {"3"}},
                                         {"   ", {"1", "2", "3"}},
                                         {"\u064E\u0640", {"1", "2", "3"}},
                                         {"غير موجود", {}}}) {
    std::vector<std::string> ids;
    for (const auto& e : filterExams(exams, c.query))
      ids.push_back(e.id);
    EXPECT_EQ(ids, c.ids) << c.query;
  }
}

TEST(ExamsFolderDeletion, TheMessageListsEightNamesThenCountsTheRest) {
  FolderDeletionPreview preview;
  // Ten exams numbered 0 to 9: names 0 to 7 are listed, and the last line counts the other 10 - 8
  // = 2.
  for (int i = 0; i < 10; ++i)
    preview.exams.push_back(sampleExam(std::to_string(i), "امتحان " + std::to_string(i)));
  // Direction marks around the names are stripped first, since they would break the plain text
  // comparisons below.
  const QString text =
      veskar::kit::withoutBidiControls(folderDeletionMessage(sampleFolder("f", "الفصل"), preview));
  const QString head = QStringLiteral("هل تريد حذف مجلد \"الفصل\"؟\n\n");
  EXPECT_TRUE(text.startsWith(
      head + QStringLiteral("⚠️ سيتم حذف كل ما بداخله نهائياً:")));
  EXPECT_TRUE(text.contains(QStringLiteral("\n• 10 اختبارات:")));
  EXPECT_TRUE(text.contains(QStringLiteral("\n   – امتحان 7")));
  EXPECT_FALSE(text.contains(QStringLiteral("امتحان 8")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n   – (+2 أخرى)")));
  // An empty preview gives no list at all, only the line saying that the folder is empty.
  EXPECT_TRUE(
      folderDeletionMessage(sampleFolder("f", "فارغ"), {}).endsWith(QStringLiteral("\n\nالمجلد فارغ.")));
}

// A school whose teachers type names in Latin letters that end in a sign: every line of
// the page that names a folder or an exam draws the name in its own order ("Mr. Smith
// Jr." with its period after "Jr"), Arabic names right to left as before, and the card's
// question count beside its noun.
TEST_F(ExamsPageTest, LatinNamesReadInTheirOwnOrderWhereverThePageNamesThem) {
  using veskar::testing::drawnLines;
  using veskar::testing::misreadNames;
  // Arabic names are checked along with the Latin ones, so a change that mends one direction at
  // the cost of the other fails here.
  const QStringList names =
      veskar::testing::latinNamesEndingInSigns() + veskar::testing::arabicNamesBesideThem();
  library_.folders = {sampleFolder("f", "Smith, J.", std::nullopt, 0),
                      sampleFolder("g", "B-12.", std::nullopt, 1),
                      sampleFolder("h", "الصف (أ)", std::nullopt, 2)};
  // The names end in a period or begin with a bracket, the signs that jump to the wrong end when a
  // line takes the direction of the text around it.
  library_.exams = {sampleExam("a", "Mr. Smith Jr.", "Math 1.", "Grade 3.", 30, false, "f"),
                    sampleExam("b", "(Ali) Hassan.", "رياضيات.", "", 30, false, "f"),
                    sampleExam("c", "أحمد محمد", "", "", 5, false, "f")};
  nav_.setFolder("f");
  open();
  // Whatever the window shows at a moment: the page, a dialog or a toast on it.
  const auto shown = [&](const char* what) {
    // Names the moment in a failure, as this lambda runs for each state of the page.
    SCOPED_TRACE(what);
    QStringList lines = drawnLines(window_.get());
    if (QFrame* toast = veskar::kit::AppToast::current()) lines += drawnLines(toast);
    // The list of misread names must be empty. The joined lines are returned as well, so a caller
    // can also require that a certain name was drawn.
    EXPECT_EQ(misreadNames(lines, names), QStringList());
    return lines.join('\n');
  };
  // The cards: the course and class keep their signs and the count stays with its noun.
  const QString cards = shown("cards");
  // The lines hold the text as it is seen from left to right. In a right to left line the count is
  // read first and so stands at the right, which puts " 30" after the noun here.
  EXPECT_TRUE(cards.contains(QStringLiteral("Mr. Smith Jr.")));
  EXPECT_TRUE(cards.contains(QStringLiteral("Grade 3.")));
  EXPECT_TRUE(cards.contains(veskar::testing::seenFromLeft(QStringLiteral("سؤالًا"), Qt::RightToLeft) +
                             QStringLiteral(" 30")))
      << cards.toStdString();

  // Copies, because the actions below can change library_.exams, after which an index or a
  // reference could mean another exam.
  const Exam smith = library_.exams[0];
  const Exam ali = library_.exams[1];
  // The newest actions sheet's row: the one before it may still be closing.
  const auto act = [&](const Exam& exam, const char* row) {
    // Opens the actions sheet directly, without a right click on the card; the row is then pressed
    // with the mouse.
    page_->showExamActions(exam);
    settle();
    const auto rows = window_->findChildren<QAbstractButton*>(row);
    ASSERT_FALSE(rows.isEmpty()) << row;
    QTest::mouseClick(rows.back(), Qt::LeftButton);
    settle();
  };
  act(smith, "examAction_archive");
  EXPECT_TRUE(shown("archived").contains(QStringLiteral("Mr. Smith Jr.")));

  act(ali, "examAction_delete");
  shown("asked to delete");
  // The dialog's own lines are read apart from the window's, so the name on the card behind it
  // cannot satisfy the check.
  ASSERT_NE(topRoute(), nullptr);
  EXPECT_TRUE(drawnLines(topRoute()).join('\n').contains(QStringLiteral("(Ali) Hassan.")));
  click("confirmDialogConfirm");
  EXPECT_TRUE(shown("deleted").contains(QStringLiteral("(Ali) Hassan.")));

  // The folder's own name is tested from the root, where its tile stands.
  nav_.goRoot();
  settle();
  // Each dialog is dismissed without an answer, so the folder is neither moved nor deleted and the
  // second round still finds it.
  for (const char* item : {"menu_move", "menu_delete"}) {
    page_->showFolderMenu(*nav_.find("f"), QPoint(50, 50));
    settle();
    // The newest menu is the last child found; one from the round before may still be in the
    // widget tree.
    window_->findChildren<QMenu*>("itemMenu").back()->findChild<QAction*>(item)->trigger();
    settle();
    shown(item);
    ASSERT_NE(topRoute(), nullptr) << item;
    EXPECT_TRUE(drawnLines(topRoute()).join('\n').contains(QStringLiteral("Smith, J."))) << item;
    topRoute()->dismiss();
    settle();
  }
}

TEST_F(ExamsPageTest, SearchFiltersOnlyTheCardsAndIsEmptiedWhenTheFolderChanges) {
  // Folder g lies inside f, so f shows a tile and two cards together and the search can be seen to
  // touch only the cards.
  library_.folders = {sampleFolder("f", "الفصل"), sampleFolder("g", "فرعي", "f")};
  library_.exams = {sampleExam("a", "أحمد", "", "", 5, false, "f"),
                    sampleExam("b", "سارة", "", "", 5, false, "f")};
  nav_.setFolder("f");
  open();
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"a", "b"}));
  // Typed without the hamza that the exam's name has, so the page is shown to use the loose
  // matching too.
  type(QStringLiteral("احمد"));
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"a"}));
  EXPECT_NE(find<FolderTile>("folderTile_g"), nullptr) << "tiles are never filtered";
  // The folder is changed on nav_, not by a click: the page has to follow the controller and empty
  // its field by itself.
  nav_.setFolder("g");
  settle();
  EXPECT_TRUE(page_->searchField()->text().isEmpty());
  // Folder g holds no exams, so the query finds nothing and the "no results" line appears.
  type(QStringLiteral("x"));
  EXPECT_NE(find<QWidget>("examsNoResults"), nullptr);
  click("viewToggle_archive");
  EXPECT_TRUE(page_->searchField()->text().isEmpty()) << "switching the view empties the field";
}

// A long query that finds nothing (about 160 letters, and one long run without a space)
// wraps its "no results" line inside the page: the page asks for no more width than the
// window has, and the line stands whole within it.
TEST_F(ExamsPageTest, ALongUnmatchedSearchWrapsInsideThePage) {
  // The single exam matches neither query, so each round ends in the "no results" line.
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("a", "أحمد", "", "", 5, false, "f")};
  nav_.setFolder("f");
  const QString words = QString("امتحان الرياضيات للصف الثالث ").repeated(6);
  // The words can wrap at their spaces; the run of x can only be broken inside itself.
  for (const QString& query : {words, QString(200, QChar('x'))}) {
    // 700 lies below the width of 800 where the page changes its arrangement, the other two above
    // it.
    for (const int width : {1200, 1024, 700}) {
      SCOPED_TRACE(width);
      open(width);
      type(query);
      auto* label = find<veskar::kit::LineClampLabel>("examsNoResults");
      ASSERT_NE(label, nullptr);
      // The page's minimum width is checked as well as the window's real width: a long line that
      // could not wrap would raise the first and could push the second outwards.
      EXPECT_LE(page_->minimumSizeHint().width(), width);
      EXPECT_EQ(window_->width(), width);
      // The label's rectangle is moved into the page's coordinates, since its own position is
      // relative to its parent.
      const QRect shown(label->mapTo(page_, QPoint()), label->size());
      EXPECT_TRUE(page_->rect().contains(shown));
      // More than one line shows that the query was wrapped, not merely cut to fit.
      EXPECT_GT(label->shownLines().size(), 1);
      // Closed in each round, because open() overwrites page_ and a page left in the window could
      // be the one find() answers with.
      closePage();
    }
  }
}

// Two rules of naming: a typed folder name loses the spaces around it, and a copy takes the first
// name that is free.
TEST_F(ExamsPageTest, AtTheRootAddingAnExamMakesAFolderAndCopiesGetTheNextFreeName) {
  open();
  ASSERT_NE(find<QWidget>("examsEmptyRoot"), nullptr);
  // With no folder to hold an exam, the add button asks for a folder name instead of showing the
  // exam form.
  click("examsAddExam");
  answerInput(QStringLiteral("  الفصل الأول  "));
  ASSERT_EQ(library_.folders.size(), 1u);
  EXPECT_EQ(library_.folders[0].name, "الفصل الأول");
  // The page is closed before the library is filled by hand, and the open() below loads it afresh.
  closePage();

  // The folder's id was made by the page, so it is read back from the library. "X (نسخة)" is
  // already taken, so the copy of "X" has to become "X (نسخة) (2)".
  library_.exams = {sampleExam("x", "X", "", "", 5, false, library_.folders[0].id),
                    sampleExam("y", "X (نسخة)", "", "", 5, false, library_.folders[0].id)};
  nav_.setFolder(library_.folders[0].id);
  open();
  page_->showExamActions(library_.exams[0]);
  settle();
  click("examAction_copy");
  EXPECT_EQ(toastText(), QStringLiteral("تم نسخ الامتحان"));
  ASSERT_EQ(library_.exams.size(), 3u);
  EXPECT_EQ(library_.exams[2].name(), "X (نسخة) (2)");
}

TEST_F(ExamsPageTest, FolderMenusOfferOnlyTheMovesThatExist) {
  // The last argument is the place among the siblings: a comes first, c last, and lone is the only
  // folder inside a.
  library_.folders = {sampleFolder("a", "أ", std::nullopt, 0), sampleFolder("b", "ب", std::nullopt, 1),
                      sampleFolder("c", "ج", std::nullopt, 2), sampleFolder("lone", "وحيد", "a", 0)};
  open();
  const auto itemsOf = [&](const std::string& id) {
    page_->showFolderMenu(*nav_.find(id), QPoint(100, 100));
    settle();
    QStringList names;
    // Closed menus may still be children of the window, so the newest one is taken.
    auto menus = window_->findChildren<QMenu*>("itemMenu");
    for (auto* a : menus.back()->actions())
      names << a->objectName();
    // Closed before the next call, so that two menus are never open together.
    menus.back()->close();
    settle();
    return names;
  };
  // The first folder has no move up and the last has no move down.
  EXPECT_EQ(itemsOf("a"), (QStringList{"menu_rename", "menu_move", "menu_down", "menu_delete"}));
  EXPECT_EQ(itemsOf("c"), (QStringList{"menu_rename", "menu_move", "menu_up", "menu_delete"}));
  nav_.setFolder("a");
  settle();
  // With no sibling there is no place to move to in either direction, while moving into another
  // folder is still offered.
  EXPECT_EQ(itemsOf("lone"), (QStringList{"menu_rename", "menu_move", "menu_delete"}));
}

// What a right click or a long press opens, the keys open too: the Menu key and Shift+F10
// on a folder tile or a file tile pop its menu up over the tile, and on an exam card they
// open its actions, in both arrangements.
TEST_F(ExamsPageTest, TheMenuKeyAndShiftF10OpenATilesMenuWhereItStands) {
  library_.folders = {sampleFolder("a", "أ", std::nullopt, 0)};
  library_.exams = {sampleExam("e", "جبر", "", "", 5, false, "a")};
  veskar::model::ExternalFile file;
  file.id = "x";
  file.name = "ورقة.pdf";
  // Nothing is written at this path; the tile needs only the record.
  file.path = (installFolder_ / "ورقة.pdf").string();
  file.folderId = "a";
  library_.files = {file};
  // Folder b lies inside a, so the page shows a folder tile, a file tile and a card at the same
  // time.
  library_.folders.push_back(sampleFolder("b", "ب", "a", 0));
  nav_.setFolder("a");
  open();
  window_->activateWindow();
  // Focus takes effect only in an active window, so the test stops here if the window does not
  // become one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  const auto tileOf = [&](const char* what) -> QWidget* {
    // The named folder tile is a wrapper; the GridTileCard inside it is the widget that takes the
    // focus and the keys.
    if (std::string(what) == "folder")
      return find<QWidget>("folderTile_b")->findChild<veskar::kit::GridTileCard*>();
    if (std::string(what) == "card") return page_->grid()->cards().front();
    // Folder tiles contain the same widget class, so the file's tile is told apart by its fileId
    // property.
    for (auto* tile : window_->findChildren<veskar::kit::GridTileCard*>())
      if (tile->property("fileId").toString() == "x") return tile;
    return nullptr;
  };
  for (const int width : {1280, 700}) {
    resizeWindow(width, 800);
    page_->setGeometry(window_->rect());
    settle();
    for (const char* what : {"folder", "file", "card"}) {
      for (const auto& [key, modifiers] :
           {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
            std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        SCOPED_TRACE(std::string(what) + " " + QTest::toString(key) + " at " + std::to_string(width));
        // Looked up again for each key, since a change of width or a closed menu may have replaced
        // the widget.
        QWidget* tile = tileOf(what);
        ASSERT_NE(tile, nullptr);
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, key, modifiers);
        settle();
        // A card opens a sheet and no menu, so it is checked and dismissed here and the menu
        // checks are skipped.
        if (std::string(what) == "card") {
          ASSERT_NE(topRoute(), nullptr);
          EXPECT_NE(topRoute()->panel()->findChild<QAbstractButton*>("examAction_delete"), nullptr);
          topRoute()->dismiss();
          settle();
          continue;
        }
        const auto menus = window_->findChildren<QMenu*>("itemMenu");
        ASSERT_FALSE(menus.isEmpty());
        QMenu* menu = menus.back();
        EXPECT_TRUE(menu->isVisible());
        // The first entry tells which menu came up: a folder's begins with renaming, a file's with
        // opening.
        EXPECT_EQ(menu->actions().front()->objectName(),
                  std::string(what) == "folder" ? "menu_rename" : "menu_open");
        // Both rectangles are in screen coordinates, as a menu is a window of its own. Touching
        // the tile is enough, since the menu may be shifted to fit the screen.
        EXPECT_TRUE(QRect(tile->mapToGlobal(QPoint()), tile->size()).intersects(menu->geometry()))
            << "over the tile, where the keys are";
        menu->close();
        settle();
      }
    }
  }
}

TEST_F(ExamsPageTest, AfterAFailedLoadWritesAreRefusedWhileBrowsingGoesOn) {
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("a", "الرياضيات", "", "", 5, false, "f")};
  // Only the loading of files fails; the exams and folders still arrive, which is why the card is
  // listed below.
  library_.failFilesLoad = true;
  nav_.setFolder("f");
  open();
  EXPECT_TRUE(refusalText().startsWith(QStringLiteral("تعذر تحميل الملفات")));
  // The message has to be dismissed first, so that the refusal read later is the new one.
  click("refusalOk");
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"a"}));
  // The dialog still opens and takes the name; the refusal comes when the folder is to be saved.
  click("examsNewFolder");
  answerInput(QStringLiteral("جديد"));
  EXPECT_EQ(refusalText(), QStringLiteral("تعذّر تحميل الامتحانات أو المجلدات، لذلك أُوقف الحفظ حتى لا تُمسح "
                                          "البيانات. أعد فتح التطبيق."));
  // The folder count shows that the refused write left nothing behind in the library.
  EXPECT_EQ(library_.folders.size(), 1u);
}

TEST_F(ExamsPageTest, UndoBringsTheCardBackAndClosingThePageMakesTheDeletionFinal) {
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("a", "الرياضيات", "", "", 5, false, "f"),
                    sampleExam("b", "العلوم", "", "", 5, false, "f")};
  nav_.setFolder("f");
  open();
  // Makes the exam's folder on disk, so that there is something for the final deletion to remove.
  page_->controller().syncExamFolder(library_.exams[0]);
  // The path is taken now, while the exam is still at index 0.
  const fs::path dir = directories().getExamFolderPath(library_.exams[0]);

  page_->showExamActions(library_.exams[0]);
  settle();
  click("examAction_delete");
  click("confirmDialogConfirm");
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(toastText(), QStringLiteral("تم حذف \"الرياضيات\""));
  click("appToastAction");
  // The restored exam goes to the end, so the order turns from a, b to b, a, and the second
  // deletion below finds it at index 1.
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"b", "a"}));

  page_->showExamActions(library_.exams[1]);
  settle();
  click("examAction_delete");
  click("confirmDialogConfirm");
  // While the deletion can still be undone, the folder stays on disk.
  ASSERT_TRUE(fs::exists(dir));
  // The manual timers have not been moved on, so it is the closing that ends the wait. closePage()
  // also waits for the workers, without which the folder might still be there at the check.
  closePage();
  EXPECT_FALSE(fs::exists(dir)) << "closing within the window makes the deletion final at once";
}

TEST_F(ExamsPageTest, AnArchivedExamKeepsItsChangesInTheArchiveAndLeavesItWhenDeleted) {
  const Exam exam = sampleExam("a", "قديم");
  // Put straight into the archive under the id that open() gives the page; the exam is never added
  // to library_.
  ArchiveService{}.archiveExam(exam, "school-1");
  open();
  click("viewToggle_archive");
  ASSERT_EQ(cardIds(), (std::vector<std::string>{"a"}));
  // Opening hands the test a link whose callbacks are called below in place of the folder page.
  page_->openExam(exam);
  ASSERT_EQ(links_.size(), 1u);
  const fs::path oldDir = directories().getExamFolderPath(exam);
  // Opening an archived exam also makes its folder on disk, which the last check relies on.
  ASSERT_TRUE(fs::exists(oldDir));

  const Exam renamed = exam.copyWith({.name = std::string("جديد")});
  // True reports that the change was kept. The archive must still hold one entry, changed in place
  // and not added beside the old one.
  EXPECT_TRUE(links_[0].onUpdate(renamed));
  auto entries = ArchiveService{}.getArchivedExams("school-1");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].exam.name(), "جديد");
  EXPECT_TRUE(library_.exams.empty()) << "not moved into the library";

  EXPECT_TRUE(links_[0].onDelete(renamed));
  EXPECT_TRUE(ArchiveService{}.getArchivedExams("school-1").empty());
  // Lets any waiting deletion run first; without this the folder could still exist merely because
  // its time had not come.
  timers_.elapse();
  EXPECT_TRUE(fs::exists(directories().getExamFolderPath(renamed))) << "the directory stays";
}

TEST_F(ExamsPageTest, NamesThatChangeNothingAndMovesToTheSameFolderDoNothing) {
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("a", "الرياضيات", "", "", 5, false, "f")};
  open();
  // Counted after opening, so that saves made while the page loads do not matter.
  const int saves = library_.saves;
  // An empty name, a blank one and the present name with spaces around it: after trimming, none of
  // them is a new name.
  for (const QString& text : {QStringLiteral(""), QStringLiteral("   "), QStringLiteral(" الفصل ")}) {
    page_->showFolderMenu(*nav_.find("f"), QPoint(50, 50));
    settle();
    window_->findChildren<QMenu*>("itemMenu").back()->findChild<QAction*>("menu_rename")->trigger();
    settle();
    answerInput(text);
  }
  EXPECT_EQ(library_.saves, saves);
  EXPECT_EQ(nav_.find("f")->name, "الفصل");

  // The exam is already in f, so the drop is no move and no toast may announce one.
  page_->dropExamOnFolder(library_.folders[0], library_.exams[0]);
  settle();
  EXPECT_TRUE(toastText().isEmpty());

  // No file is created at this path, yet the page must pass the path and name on unchanged.
  veskar::model::ExternalFile gone{"x", "ملف.pdf", (installFolder_ / "gone.pdf").string(), std::nullopt, {}};
  page_->openFile(gone);
  settle();
  ASSERT_EQ(previews_.size(), 1u) << "the preview is handed the file, found or not";
  EXPECT_EQ(previews_[0], std::make_pair(QString::fromStdString(gone.path), QStringLiteral("ملف.pdf")));
}

TEST_F(ExamsPageTest, TypingAWordIntoTheFocusedSearchFieldFiltersByTheWholeWord) {
  library_.folders = {sampleFolder("f", "الفصل")};
  // "xyz" and "xa" share their first letter, so filtering by "x" alone would keep two cards and
  // the whole word only one.
  library_.exams = {sampleExam("a", "xyz", "", "", 5, false, "f"),
                    sampleExam("b", "xa", "", "", 5, false, "f"),
                    sampleExam("c", "جبر", "", "", 5, false, "f")};
  nav_.setFolder("f");
  open();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::mouseClick(page_->searchField(), Qt::LeftButton);
  // The keys below go to whichever widget has the focus, so the click must have given it to the
  // field.
  ASSERT_EQ(QApplication::focusWidget(), page_->searchField());
  // Empty and focused, the field shows its cursor at the right, where its hint stands.
  const auto cursorX = [this] {
    // The cursor's rectangle is in the field's own coordinates, so it compares directly with the
    // field's width.
    return page_->searchField()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  };
  // The right-hand quarter: in a field 400 wide the cursor must stand beyond 300.
  EXPECT_GT(cursorX(), page_->searchField()->width() * 3 / 4);
  // Each key goes wherever the focus is, as a keyboard sends it.
  for (const QChar ch : QStringLiteral("xyz")) {
    // Asked again for each letter. If filtering after the first letter took the focus away, the
    // next ones would go elsewhere and the field would not read "xyz".
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, ch.toLatin1());
    settle();
  }
  EXPECT_EQ(page_->searchField()->text(), QStringLiteral("xyz"));
  EXPECT_EQ(QApplication::focusWidget(), page_->searchField());
  EXPECT_EQ(cardIds(), std::vector<std::string>{"a"});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  settle();
  // "xy" still matches only the first exam.
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"a"})) << "\"xy\"";
  // Two more presses take away "y" and "x"; the cards are read only once the field is empty.
  for (int i = 0; i < 2; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  settle();
  EXPECT_EQ(cardIds(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_GT(cursorX(), page_->searchField()->width() * 3 / 4) << "emptied again";
}

TEST_F(ExamsPageTest, ACardFollowsPrintingAndCorrectionOnceTheExamsFolderPageCloses) {
  library_.folders = {sampleFolder("f", "الفصل")};
  const Exam exam = sampleExam("a", "الرياضيات", "رياضيات", "الثالث", 10, true, "f");
  library_.exams = {exam};
  nav_.setFolder("f");
  open();
  // Looked up at each call, because the card may be made anew when its state changes.
  const auto status = [&] {
    return page_->grid()->cards().front()->findChild<veskar::kit::LineClampLabel*>("examCardStatus");
  };
  ASSERT_NE(status(), nullptr);
  EXPECT_EQ(status()->text(), QStringLiteral("جاهز للطباعة"));

  // One change made while the folder page is open, with the status line the card must show after
  // it closes.
  struct Step {
    const char* what;
    std::function<void()> happen;
    QString headline;
  };
  for (const auto& step : std::vector<Step>{{"printed",
                                             [&] {
                                               // Printing is told to the card through the exam's
                                               // folder on disk, while correction reaches it
                                               // through stats_.
                                               directories().writePrintedStudents(exam, {"s1", "s2", "s3"});
                                             },
                                             QStringLiteral("مطبوع — بانتظار التصحيح")},
                                            {"corrected and finalised",
                                             [&] {
                                               veskar::correction::ExamCorrectionStats corrected;
                                               corrected.scannedCount = 3;
                                               // The key is the exam's id, and the three scanned
                                               // papers become the "3" in the headline.
                                               stats_["a"] = corrected;
                                             },
                                             QStringLiteral("3 أوراق")}}) {
    SCOPED_TRACE(step.what);
    QTest::mouseClick(page_->grid()->cards().front(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(folderPageClosed_);
    // The change is made before the closing callback runs, since that callback is what makes the
    // page read the exam's state again.
    step.happen();
    folderPageClosed_();
    settle();
    EXPECT_EQ(status()->text(), step.headline);
  }
}

TEST_F(ExamsPageTest, ANewExamsFormIsTitledForAdding) {
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("a", "الرياضيات", "", "", 5, false, "f")};
  nav_.setFolder("f");
  open();
  // Inside a folder the same button opens the exam's form; at an empty root it asks for a folder
  // name.
  click("examsAddExam");
  auto* title = find<QLabel>("infoSheetTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("إضافة امتحان"));
}

// At the root with folders the page shows only a hint, in small faded type; the header
// buttons cut a label their width cannot hold with an ellipsis (whole as the tooltip).
TEST_F(ExamsPageTest, TheRootHintIsSmallAndFadedAndHeaderLabelsAreCutToTheirButtons) {
  library_.folders = {sampleFolder("f", "الفصل")};
  open(1024);
  auto* hint = find<QLabel>("examsRootHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  const int normalSize = QFontInfo(QApplication::font()).pixelSize();
  // At least two pixels smaller than the application's font.
  EXPECT_LE(QFontInfo(hint->font()).pixelSize(), normalSize - 2);
  // Draws the widget into an image and returns its darkest grey, from 0 for black to 255 for
  // white. This measures the ink as seen, whatever way the fading is done.
  const auto darkestInk = [](QWidget* w) {
    const QImage seen = w->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < seen.height(); ++y)
      for (int x = 0; x < seen.width(); ++x)
        darkest = std::min(darkest, qGray(seen.pixel(x, y)));
    return darkest;
  };
  const QColor text = veskar::kit::AppTheme::current().color(&veskar::kit::ColorScheme::onSurface);
  // With a text grey of 30, the hint's darkest pixel must be lighter than 80.
  EXPECT_GT(darkestInk(hint), qGray(text.rgb()) + 50) << "faded, not the text colour";

  auto* add = find<veskar::kit::ElidedButton>("examsAddExam");
  auto* newFolder = find<veskar::kit::ElidedButton>("examsNewFolder");
  ASSERT_NE(add, nullptr);
  ASSERT_NE(newFolder, nullptr);
  EXPECT_EQ(add->text(), QStringLiteral("إضافة امتحان")) << "whole in the wide header";
  EXPECT_FALSE(add->isElided());
  // Only the row that holds the buttons is narrowed, so the labels are tested without another page
  // width.
  find<QWidget>("examsHeaderActions")->resize(180, add->height());
  EXPECT_LE(add->width(), 100);
  EXPECT_TRUE(add->isElided());
  // Either the single ellipsis character or three dots will do, since the font can decide which is
  // used.
  EXPECT_TRUE(add->text().endsWith(QChar(0x2026)) || add->text().endsWith("..."))
      << add->text().toStdString();
  EXPECT_EQ(add->toolTip(), QStringLiteral("إضافة امتحان"));
  // The cut label and the icon together must fit, so cutting the text alone is not enough if the
  // icon's room is forgotten.
  EXPECT_LE(add->fontMetrics().horizontalAdvance(add->text()) + add->iconSize().width(), add->width());
}

// A folder of 300 exams, as a school has by the year's end: only the cards in view are
// made; a search shows the cards it keeps as they were made and hides the rest; the window
// crossing 800 and back lays the same cards out again; the list's end is made as it comes
// into view.
TEST_F(ExamsPageTest, AFolderOfThreeHundredExamsKeepsItsCardsThroughSearchResizeAndScroll) {
  library_.folders = {sampleFolder("f", "الفصل")};
  // Every third exam is algebra, from e0 to e297, so the search for "جبر" matches 100 of the 300.
  for (int i = 0; i < 300; ++i)
    library_.exams.push_back(sampleExam("e" + std::to_string(i),
                                        (i % 3 == 0 ? "جبر الوحدة " : "هندسة الوحدة ") + std::to_string(i),
                                        "رياضيات", "الثالث", 5, false, "f"));
  nav_.setFolder("f");
  open(1280);
  const auto made = [this] { return window_->findChildren<ExamCard*>().size(); };
  EXPECT_LT(made(), 80u) << "a window of cards, not 300";
  // A QPointer turns null when its card is deleted, which lets the checks below tell a hidden card
  // from a destroyed one.
  const QPointer<ExamCard> algebra = page_->grid()->cardOf("e0");
  const QPointer<ExamCard> geometry = page_->grid()->cardOf("e1");
  ASSERT_TRUE(algebra && geometry);

  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::mouseClick(page_->searchField(), Qt::LeftButton);
  type(QStringLiteral("جبر"));
  EXPECT_EQ(QApplication::focusWidget(), page_->searchField()) << "the focus stays in the search";
  const std::vector<std::string> found = cardIds();
  ASSERT_FALSE(found.empty());
  // The i-th card found must be e(3i): e0, e3, e6. Only the ids returned are compared, as not all
  // 100 matches need have a card yet.
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_EQ(found[i], "e" + std::to_string(3 * i)) << "the algebra exams, in their order";
  EXPECT_EQ(page_->grid()->cardOf("e0"), algebra) << "a card kept by the search is the card made";
  ASSERT_TRUE(geometry);
  EXPECT_TRUE(geometry->isHidden()) << "a card the search leaves out is hidden, not deleted";
  // Taken after the search, which may have made cards of its own; emptying the field must add
  // none.
  const auto afterSearch = made();

  // Three presses for the three letters of the query.
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  settle();
  EXPECT_EQ(page_->grid()->cardOf("e1"), geometry) << "the search emptied shows the cards already made";
  EXPECT_EQ(made(), afterSearch);

  for (const int width : {700, 1280}) {
    resizeWindow(width, 800);
    page_->setGeometry(window_->rect());
    settle();
    // The compact arrangement applies below 800, so 700 has it and 1280 does not.
    EXPECT_EQ(page_->grid()->isCompactLayout(), width < 800);
    ASSERT_EQ(page_->grid()->cardOf("e0"), algebra) << width << ": the same card, laid out anew";
    if (width < 800)
      EXPECT_GE(algebra->width(), 600) << "one card a row across the width";
    else
      EXPECT_LE(algebra->width(), ExamsGridView::kTileWidth);
  }

  auto* list = page_->grid()->findChild<QScrollArea*>("examsGridScroll");
  ASSERT_NE(list, nullptr);
  // Jumps to the end in one step, so the cards passed over need not be made.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  settle();
  ExamCard* last = page_->grid()->cardOf("e299");
  ASSERT_NE(last, nullptr) << "the list's end is made as it comes into view";
  EXPECT_TRUE(last->isVisible());
  EXPECT_TRUE(algebra->isHidden()) << "a card scrolled far out of view is not laid out";
  // A looser bound than before the scroll, since cards from both ends may now exist, but still
  // well short of 300.
  EXPECT_LT(made(), 200u);
}

// Three hundred folders at the root: the page scrolls whole with its tiles, of which only
// those in view are made; the window crossing 800 keeps them, and a folder whose count
// changes is the only tile made again.
TEST_F(ExamsPageTest, ThreeHundredFolderTilesAreMadeAsThePageShowsThem) {
  for (int i = 0; i < 300; ++i)
    library_.folders.push_back(sampleFolder("f" + std::to_string(i), "الصف " + std::to_string(i), {}, i));
  // Only f1 holds an exam at first, so f0 starts without one and its count can change while that
  // of f1 stays.
  library_.exams = {sampleExam("a", "جبر", "", "", 5, false, "f1")};
  open(1280);
  const auto made = [this] { return window_->findChildren<FolderTile*>().size(); };
  EXPECT_LT(made(), 80u);
  const QPointer<FolderTile> empty = find<FolderTile>("folderTile_f0");
  const QPointer<FolderTile> one = find<FolderTile>("folderTile_f1");
  ASSERT_TRUE(empty && one);
  for (const int width : {700, 1280}) {
    resizeWindow(width, 800);
    page_->setGeometry(window_->rect());
    settle();
    // The pointers would be null had the tiles been deleted, so this proves that they outlived
    // both changes of width.
    EXPECT_TRUE(empty && one && !empty->isHidden()) << width << ": the tiles made stay";
  }

  // Adds the first exam to f0 through the page, so its count goes from 0 to 1.
  page_->write([&] { page_->controller().addExam(sampleExam("b", "هندسة", "", "", 5, false, "f0")); });
  settle();
  FolderTile* counted = find<FolderTile>("folderTile_f0");
  ASSERT_NE(counted, nullptr);
  // Holds whether the old tile is already deleted, which leaves the pointer null, or is still
  // waiting to be.
  EXPECT_NE(counted, empty.data()) << "its count changed: made again";
  EXPECT_NE(counted->findChild<veskar::kit::TagChip*>("folderTileCount"), nullptr);
  EXPECT_EQ(find<FolderTile>("folderTile_f1"), one.data()) << "the others stay as made";

  // The tiles move with the page's own scroll area, not with the one inside the exams grid.
  auto* page = find<QScrollArea>("examsPageScroll");
  ASSERT_NE(page, nullptr);
  page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
  settle();
  FolderTile* last = find<FolderTile>("folderTile_f299");
  ASSERT_NE(last, nullptr) << "the last folder is made as the page scrolls to it";
  EXPECT_TRUE(last->isVisible());
  EXPECT_LT(made(), 200u);
}

// Tab reads the page in order whatever was made when: the tool line, made anew as the
// window crosses 800, comes before the cards, and the cards follow one another.
TEST_F(ExamsPageTest, TabReachesTheToolLineBeforeTheCardsAfterTheWindowCrosses800) {
  library_.folders = {sampleFolder("f", "الفصل")};
  library_.exams = {sampleExam("a", "جبر", "", "", 5, false, "f"),
                    sampleExam("b", "هندسة", "", "", 5, false, "f"),
                    sampleExam("c", "حساب", "", "", 5, false, "f")};
  nav_.setFolder("f");
  open(1280);
  // Crosses 800 twice and ends wide, so the tool line is newer than the cards when Tab is tried.
  for (const int width : {700, 1280}) {
    resizeWindow(width, 800);
    page_->setGeometry(window_->rect());
    settle();
  }
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // Starts from a header button, which comes before both the tool line and the cards.
  find<QWidget>("examsAddExam")->setFocus(Qt::TabFocusReason);
  std::vector<std::string> reached;
  // Stops at the third card or after 12 presses, so a focus that circles without reaching the
  // cards ends in a failed comparison and not in an endless loop.
  for (int i = 0; i < 12 && reached.size() < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    if (focus == page_->searchField()) {
      EXPECT_TRUE(reached.empty()) << "the search before the cards";
    }
    // A card counts as reached when its options button has the focus; other stops on the way are
    // passed over.
    for (ExamCard* card : page_->grid()->cards())
      if (focus == card->optionsButton()) reached.push_back(card->exam().id);
  }
  // Each card once and in the order shown: a repeated or swapped stop would change the list.
  EXPECT_EQ(reached, (std::vector<std::string>{"a", "b", "c"}));
}
