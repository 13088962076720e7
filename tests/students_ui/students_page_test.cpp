// The students page: its bodies, header actions and every flow of the header and the
// tree, over a temporary store seeded with the fixture school.
#include "students_page_fixture.h"
#include "support/drawn_text_runs.h"
#include "support/painted_colour.h"

#include "core/arabic_count.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/empty_state.h"
#include "students/school_data_file_service.h"
#include "students/services/workbook/xlsx_reader.h"
#include "students/ui/node_dialog.h"
#include "students/ui/org_structure_setup.h"
#include "students/ui/student_color_picker.h"
#include "students/ui/student_import_dialog.h"
#include "students/workbook/xlsx_file.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace veskar::students {
namespace {

using testing::settle;

using testing::fixtureId;
using testing::kFixtureSchoolId;
using PageTest = testing::StudentsPageTest;

// A second school id beside the fixture school. Tests that need a structure under it save one
// before calling open; the first test saves none, and that is what brings up the wizard.
constexpr const char* kOtherSchool = "7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f";

// Goes through UTF-16 instead of the narrow string, so Arabic folder and file names survive
// whatever the platform's narrow encoding is.
QString path(const std::filesystem::path& p) {
  return QString::fromStdU16String(p.u16string());
}

TEST_F(PageTest, ASchoolWithoutStructureGetsTheWizardAndOnlyTheDataFileImport) {
  open(kOtherSchool);
  EXPECT_NE(find("orgStructureSetup"), nullptr);
  EXPECT_EQ(headerTooltips(), std::vector<QString>{"استيراد ملف بيانات"});
  // The data file of the fixture school fills it.
  const auto file =
      SchoolDataFileService::exportSchool(kFixtureSchoolId, root.path(), "مدرسة", *recordStore.service);
  // The answer has to be in place before the press that asks for a file, because the file dialog
  // is answered from this list during the press.
  files.answers = {path(file)};
  pressHeader("استيراد ملف بيانات");
  EXPECT_EQ(files.extensions, QStringList{"json"});
  EXPECT_EQ(confirmationTitle(), "استيراد ملف البيانات؟");
  answer(true);
  EXPECT_EQ(toast(), "تم استيراد البيانات (12 طالبًا)");
  // The twelve students are looked up under the open school's id, so the import has to file them
  // there although the data file was written from the fixture school.
  EXPECT_EQ(storedStudents(kOtherSchool).size(), 12u);
  EXPECT_TRUE(tree()->isVisible());
  // With a structure in place the header goes from its single import action to the full six,
  // without the page being opened again.
  EXPECT_EQ(headerTooltips().size(), 6u);
}

TEST_F(PageTest, AStructureWithoutNodesInvitesTheFirstTopTierNode) {
  // Saving the structure before opening puts the page in the state between wizard and tree: the
  // tiers are known but no node exists yet.
  structures.save(kOtherSchool, model::OrgStructure::defaultsFor(model::OrgTemplate::university));
  open(kOtherSchool);
  EXPECT_EQ(find<QLabel>("emptyStateTitle")->text(), "لا توجد بيانات بعد");
  // The isolation marks round the tier's name are stripped before comparing, so the check is about
  // the words; the name itself, "كلية", comes from the university template's top tier.
  EXPECT_EQ(kit::withoutBidiControls(find<QLabel>("emptyStateMessage")->text()),
            "ابدأ بإضافة كلية، ثم أضف ما بداخله وصولاً إلى الطلاب.");
  EXPECT_EQ(kit::withoutBidiControls(find<QPushButton>("emptyStateAction")->text()), "إضافة كلية");
  // A student needs a leaf to belong to. With no node at all the press ends in a toast that names
  // the four tiers from the top down to the leaf, and no form is expected.
  pressHeader("إضافة طالب");
  EXPECT_EQ(toast(), "أضف كلية وقسم ومستوى وشعبة أولاً");
}

TEST_F(PageTest, NodesShowTheTreeAndTheSixHeaderActionsInOrder) {
  open();
  EXPECT_TRUE(tree()->isVisible());
  // The two lists are compared whole, so a missing, extra or moved action fails. The first label
  // follows the top tier: "مرحلة" here, where a university structure says "كلية".
  EXPECT_EQ(headerTooltips(),
            (std::vector<QString>{"إضافة مرحلة", "إضافة طالب", "استيراد الطلاب", "حفظ ملف البيانات",
                                  "استيراد ملف بيانات", "تعديل الهيكل"}));
}

TEST_F(PageTest, TheNodeDialogOffersChipsForAClassAndColoursForAGrade) {
  open();
  // Copied by value, because the node is used again after the dialog has added a child to it.
  const model::OrgNode grade1 = *controller()->nodeById(fixtureId("grade1"));
  page->addNode(grade1);
  settle(window_.get());
  EXPECT_EQ(kit::withoutBidiControls(find<QLabel>("nodeDialogTitle")->text()), "إضافة فصل");
  EXPECT_EQ(kit::withoutBidiControls(find<QLabel>("nodeQuickCaption")->text()), "فصل سريع:");
  // A class is a leaf and gets quick names instead of a colour; the picker appears further down
  // for a grade, the tier that holds the classes.
  EXPECT_EQ(find("nodeColorPicker"), nullptr);
  EXPECT_EQ(find<QLabel>("nodeNameFieldLabel")->text(), "اسم الفصل");
  // Every chip keeps its rounded ends, however narrow its letter: its corner shows the
  // dialog's ground seen in the gap beside it.
  QWidget* panel = find("nodeDialog")->window();
  // Climbs from the dialog to the panel that frames it. The walk goes on to the top, so the
  // outermost match wins, and if no ancestor has the name the whole window serves as the picture's
  // frame.
  for (QWidget* w = find("nodeDialog"); w != nullptr; w = w->parentWidget())
    if (w->objectName() == "appDialogPanel") panel = w;
  // One picture is taken for the chips together; the points below are mapped into the same panel,
  // so their coordinates index straight into it.
  const QImage shot = panel->grab().toImage();
  const auto chips = window_->findChildren<QPushButton*>("nodeQuickChip");
  ASSERT_EQ(chips.size(), 6);
  for (QPushButton* chip : chips) {
    // One pixel in from the top left of the chip's rectangle. With a rounded end this point lies
    // outside the curve and shows the ground; with a square end it would have the chip's own
    // colour.
    const QPoint corner = chip->mapTo(panel, QPoint(1, 1));
    // Three pixels to the left of the chip at half its height, which is the ground the corner is
    // compared with.
    const QPoint gap = chip->mapTo(panel, QPoint(-3, chip->height() / 2));
    // A distance of up to 12 passes as the same colour, so a slight blend at the curve's edge does
    // not fail the chip. The chip's letter is printed to tell which one did.
    EXPECT_LE(veskar::testing::colourDistance(shot.pixelColor(corner), shot.pixelColor(gap)), 12)
        << chip->text().toStdString();
  }
  // The chip fills in the tier's singular followed by its own letter, "فصل" and "أ", and leaves
  // the saving to the button.
  press("أ");
  EXPECT_EQ(find<QLineEdit>("nodeNameField")->text(), "فصل أ");
  press("حفظ");
  // The new class is expected at the end of its siblings, so back() finds it.
  EXPECT_EQ(controller()->childrenOf(grade1.id).back().name, "فصل أ");
  // A grade: colours, starting at the count of its siblings.
  page->addNode(*controller()->nodeById(fixtureId("stage1")));
  settle(window_.get());
  auto* picker = find<StudentColorPicker>("nodeColorPicker");
  ASSERT_NE(picker, nullptr);
  // The stage already holds three grades, so the fourth starts at index 3.
  EXPECT_EQ(picker->selectedIndex(), 3);
  // Three spaces are text to the field but no name, so saving must leave the dialog open and the
  // stage with its three grades.
  testing::typeText(find<QLineEdit>("nodeNameField"), "   ");
  press("حفظ");
  EXPECT_NE(find("nodeDialog"), nullptr) << "a blank name does nothing";
  EXPECT_EQ(controller()->childrenOf(fixtureId("stage1")).size(), 3u);
}

TEST_F(PageTest, TheNinthSiblingStartsAtColourZeroAndTwoTiersColourTheTop) {
  model::OrgStructure two = model::OrgStructure::defaults();
  // Removing the middle tier of the default three leaves the top tier directly above the leaf,
  // which is what makes the top one take a colour.
  two.tiers.erase(two.tiers.begin() + 1);
  structures.save(kOtherSchool, two);
  open(kOtherSchool);
  // Eight siblings exist before the dialog opens. Three siblings gave index 3 in the test above;
  // eight give 0 and not 8.
  for (int i = 0; i < 8; ++i)
    controller()->addNode("قسم " + std::to_string(i), std::nullopt, i);
  settle(window_.get());
  page->addNode(std::nullopt);
  settle(window_.get());
  auto* picker = find<StudentColorPicker>("nodeColorPicker");
  ASSERT_NE(picker, nullptr) << "tier 0 groups the classes of a two-tier school";
  EXPECT_EQ(picker->selectedIndex(), 0);
}

TEST_F(PageTest, LeavesAreListedWithTheirPathAndASingleLeafLeavesNowhereToMove) {
  open();
  pressHeader("إضافة طالب");
  QStringList rows;
  for (auto* b : window_->findChildren<QPushButton*>("leafPickerRow"))
    rows << b->text();
  // The path's chevrons point onward, to the left of an Arabic line, whatever the names.
  QStringList shown;
  // Each chevron is U+2039 between a left-to-right isolate and its end mark. The character is
  // mirrored in right-to-left text, so without the isolate it would point back to the right.
  // Replacing the three characters together also checks the marks: a bare chevron would stay as it
  // is and fail the comparison.
  for (const QString& row : rows)
    shown << QString(row).replace(QString(QChar(0x2066)) + QChar(0x2039) + QChar(0x2069), "<");
  // The whole path is needed to tell leaves apart: two grades have a class "أ", and "منازل" is the
  // name of both a grade and its class.
  EXPECT_EQ(shown,
            (QStringList{"المرحلة الابتدائية < الصف الأول < أ", "المرحلة الابتدائية < الصف الأول < ب",
                         "المرحلة الابتدائية < الصف الثاني < أ", "المرحلة الابتدائية < منازل < منازل"}));
  // Index 1 is the second path listed, class "ب" of the first grade, and the new student is looked
  // for there.
  QTest::mouseClick(window_->findChildren<QPushButton*>("leafPickerRow").at(1), Qt::LeftButton);
  settle(window_.get());
  ASSERT_NE(find("studentFormDialog"), nullptr);
  testing::typeText(find<QLineEdit>("studentNameField"), "نور");
  // Return in the number field submits the form with the number left empty, so a name alone is
  // enough to add a student.
  QTest::keyClick(find<QLineEdit>("studentNumberField"), Qt::Key_Return);
  settle(window_.get());
  EXPECT_EQ(controller()->studentsOf(fixtureId("class1b")).back().name, "نور");

  // The second half needs a school with a single leaf. The structure is saved first, since a
  // school without one shows the wizard, and the first page is deleted before another is opened.
  structures.save(kOtherSchool, model::OrgStructure::defaults());
  delete page;
  open(kOtherSchool);
  const auto stage = controller()->addNode("م", std::nullopt, 0);
  const auto grade = controller()->addNode("ص", stage->id, 0);
  const auto leaf = controller()->addNode("ف", grade->id, 0);
  const auto student = controller()->addStudent("س", std::nullopt, false, leaf->id);
  settle(window_.get());
  // The only leaf is the one the student is already in, so the move ends in a toast and no dialog
  // is opened to choose a target.
  page->moveStudent(*leaf, *student);
  settle(window_.get());
  EXPECT_EQ(toast(), "لا يوجد فصل آخر لنقل الطالب إليه");
  EXPECT_TRUE(routes().empty());
}

// Names typed in Latin letters stand in a leaf's path in their own order, their final
// signs where they were typed, beside the Arabic ones.
TEST_F(PageTest, ALeafPathReadsEachLatinNameInItsOwnOrder) {
  // The names end in a full stop or hold brackets. Such signs take the direction of the line round
  // them, so in an Arabic path they would jump to the other side of the Latin word unless the name
  // is isolated.
  structures.save(kOtherSchool, model::OrgStructure::defaults());
  open(kOtherSchool);
  const auto stage = controller()->addNode("Stage B-12.", std::nullopt, 0);
  const auto grade = controller()->addNode("Grade 3.", stage->id, 0);
  controller()->addNode("(Ali) Hassan.", grade->id, 0);
  controller()->addNode("الشعبة (أ)", grade->id, 0);
  settle(window_.get());
  pressHeader("إضافة طالب");
  const auto rows = window_->findChildren<QPushButton*>("leafPickerRow");
  ASSERT_EQ(rows.size(), 2);
  for (QPushButton* row : rows) {
    // The row is widened to its size hint, so that no name is shortened before its drawn text is
    // read.
    row->resize(std::max(row->width(), row->sizeHint().width()), row->height());
    // The check is made on the text as painted and not on the button's string, because the order
    // of the signs is settled only when the line is laid out.
    const auto runs = veskar::testing::drawnRuns(row);
    for (const char* name : {"Stage B-12.", "Grade 3."})
      EXPECT_TRUE(veskar::testing::drawnInOrder(runs, QString::fromUtf8(name)))
          << name << ": " << veskar::testing::drawnTexts(runs);
  }
  // The leaves are listed in the order they were added, so the first row is the Latin one; the
  // second has an Arabic leaf below the same Latin stage and grade.
  EXPECT_TRUE(veskar::testing::drawnInOrder(veskar::testing::drawnRuns(rows[0]), "(Ali) Hassan."))
      << veskar::testing::drawnTexts(veskar::testing::drawnRuns(rows[0]));
}

TEST_F(PageTest, DeletingANodeAsksWithTheCountOnlyWhenStudentsLieBelow) {
  open();
  page->deleteNode(*controller()->nodeById(fixtureId("grade1")));
  settle(window_.get());
  // The count goes through the classes below: six students in the first and three in the second
  // make nine.
  EXPECT_EQ(confirmationMessage(), "هل تريد حذف \"الصف الأول\"؟ سيتم حذف 9 طلاب وكل ما بداخله.");
  answer(true);
  // Deleting has to take the children along, so no stored node may still name the deleted grade as
  // its parent. Of the twelve students three are left, those of the other grades.
  for (const auto& n : storedNodes())
    EXPECT_NE(n.parentId, fixtureId("grade1"));
  EXPECT_EQ(storedStudents().size(), 3u);
  // A node with nothing below it gets the short question, without a count.
  const auto empty = controller()->addNode("فارغ", fixtureId("stage1"), 0);
  page->deleteNode(*empty);
  settle(window_.get());
  EXPECT_EQ(confirmationMessage(), "هل تريد حذف \"فارغ\"؟");
  answer(false);
  EXPECT_NE(controller()->nodeById(empty->id), nullptr);
}

// Adds what the import and export tests need to the page fixture: writing a workbook, taking it
// through the import dialog as far as its list, and waiting. Reading and importing go on after the
// press returns, so the helpers run the event loop until the dialog reports that it is done.
class WorkbookFlows : public PageTest {
protected:
  // The first of the rows is the header line. The file is written inside the test's temporary
  // folder, and its path comes back in the form files.answers takes.
  QString workbook(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
    const auto file = root.path() / name;
    students::workbook::writeTextWorkbook(file, "الطلاب", rows);
    return path(file);
  }
  // Leaves the dialog open with the workbook read and nothing imported yet. The file is set after
  // the dialog is up but before the press that asks for it, and the wait ends when busy() turns
  // false.
  void importInto(const char* leaf, const QString& file) {
    page->importStudents(*controller()->nodeById(fixtureId(leaf)));
    settle(window_.get());
    files.answers = {file};
    press("اختيار ملف");
    waitFor([&] { return !find<StudentImportDialog>("studentImportDialog")->busy(); });
    settle(window_.get());
  }
  // The condition is tested before events are processed, so one that already holds returns at
  // once. It has no time limit of its own: done has to become true through work the event loop
  // delivers, in slices of up to 20 ms.
  template <typename F>
  void waitFor(F done) {
    while (!done()) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
  // Presses the import button and waits until the students are added (or refused).
  void runImport(const QString& button) {
    press(button);
    // The dialog is looked up anew in each round, because a successful import closes it and a kept
    // pointer would then dangle. A dialog still open but no longer importing means the rows were
    // refused or the write stopped.
    waitFor([&] {
      auto* dialog = find<StudentImportDialog>("studentImportDialog");
      return dialog == nullptr || !dialog->importing();
    });
    settle(window_.get());
  }
};

TEST_F(WorkbookFlows, ImportOutcomesAreReportedByThePage) {
  open();
  importInto(
      "class2a",
      workbook("a.xlsx", {{"الاسم", "رقم الوزارة"}, {"منى", "70001"}, {"هدى", "70002"}, {"رنا", "70003"}}));
  runImport("استيراد 3 طلاب");
  EXPECT_EQ(toast(), "تم إضافة 3 طلاب");
  EXPECT_EQ(find("studentImportDialog"), nullptr);
  // Twelve students of the fixture and the three new ones.
  EXPECT_EQ(storedStudents().size(), 15u);

  // The button counts both rows, because a number already stored is found only during the import;
  // the toast then tells one added and one skipped.
  importInto("class2a", workbook("b.xlsx", {{"الاسم", "رقم الوزارة"}, {"منى", "70001"}, {"سلمى", "70004"}}));
  runImport("استيراد طالبين");
  EXPECT_EQ(toast(), "تم إضافة طالب واحد، وتم تجاهل صف مكرر واحد (رقم الطالب موجود مسبقًا)");

  importInto("class2a", workbook("c.xlsx", {{"الاسم", "رقم الوزارة"}, {"منى", "70001"}}));
  runImport("استيراد طالب واحد");
  bool refused = false;
  // This outcome is told on a label and not in the toast, so the visible labels are searched for
  // the exact sentence. The import dialog is expected to close here too, although nothing was
  // added.
  for (auto* l : window_->findChildren<QLabel*>())
    refused |=
        l->isVisible() && l->text() == "كل الصفوف كانت مكررة (رقم الطالب موجود مسبقًا) — لم يُستورد أي طالب";
  EXPECT_TRUE(refused);
  EXPECT_EQ(find("studentImportDialog"), nullptr);
}

// A workbook of thousands of students is added a piece at a time: the dialog shows how
// many are written while the window goes on answering, then closes, and the page tells
// the count once.
TEST_F(WorkbookFlows, ALargeImportShowsItsProgressAndLeavesTheWindowAnswering) {
  open();
  std::vector<std::vector<std::string>> rows{{"الاسم", "رقم الوزارة"}};
  // Two full pieces and 500 rows more, so the import takes three writes.
  const int count = 2 * static_cast<int>(StudentsController::kImportPiece) + 500;
  // Numbers from 800000 up differ from one another and from those in the school, so no row is
  // skipped and the final counts can be exact.
  for (int i = 0; i < count; ++i)
    rows.push_back({"طالب " + std::to_string(i), std::to_string(800000 + i)});
  importInto("class2a", workbook("large.xlsx", rows));
  // The label is built with countedNoun because the Arabic noun changes its form with the number,
  // and the number here follows from the piece size.
  press(QStringLiteral("استيراد ") +
        QString::fromStdString(countedNoun(count, nouns::student, ArabicCase::oblique)));
  auto* dialog = find<StudentImportDialog>("studentImportDialog");
  ASSERT_NE(dialog, nullptr);
  // The press has to return while the import is still running; otherwise there would be no
  // progress left to watch.
  ASSERT_TRUE(dialog->importing());
  // Every value the bar takes, as it takes it: a loaded machine may write two pieces
  // between two rounds of the wait below.
  auto* bar = find<QProgressBar>("importProgress");
  ASSERT_NE(bar, nullptr);
  std::set<int> shown{bar->value()};
  // The bar is also the context of the connection, so it ends when the dialog destroys the bar.
  // The set is captured by reference and outlives it, as the wait below lasts until the dialog is
  // gone.
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&shown, bar, count](int written) {
    EXPECT_EQ(bar->maximum(), count);
    EXPECT_TRUE(bar->isVisible());
    shown.insert(written);
  });
  int turns = 0;
  // Each test of the condition is one round of the event loop. An import done in a single block
  // would leave the counter too low for the check after it.
  waitFor([&] {
    ++turns;
    return find<StudentImportDialog>("studentImportDialog") == nullptr;
  });
  settle(window_.get());
  EXPECT_GE(shown.size(), 3u) << "nothing, then each piece written";
  EXPECT_GT(turns, 3);
  EXPECT_EQ(toast(), QStringLiteral("تم إضافة ") +
                         QString::fromStdString(countedNoun(count, nouns::student, ArabicCase::oblique)));
  // The class had two students before the import, and the school twelve.
  EXPECT_EQ(controller()->studentsOf(fixtureId("class2a")).size(), static_cast<std::size_t>(count) + 2);
  EXPECT_EQ(storedStudents().size(), static_cast<std::size_t>(count) + 12);
}

// A write that fails after the first piece leaves the dialog open with the rows the
// import had not reached, saying how many students it added; importing again adds those
// rows alone: the students without a number are not added twice and nothing is called a
// repeat.
TEST_F(WorkbookFlows, ARetryAfterAFailedWriteImportsOnlyTheRowsLeft) {
  open();
  constexpr int piece = static_cast<int>(StudentsController::kImportPiece);
  const int count = piece + 300;
  std::vector<std::vector<std::string>> rows{{"الاسم", "رقم الوزارة"}};
  // Odd rows get a number and even rows none. A student without a number cannot be recognised as a
  // repeat, so these are the rows that would be stored twice if the retry began from the top.
  for (int i = 0; i < count; ++i)
    rows.push_back({"طالب " + std::to_string(i), i % 2 == 1 ? std::to_string(800000 + i) : ""});
  // The 1 passes over the header line. Row 4 is even and so had no number until now.
  rows[1 + 4][1] = "30001"; // a number of the school: skipped within the first piece
  importInto("class2a", workbook("large.xlsx", rows));
  // Clicked directly instead of through runImport, which would wait for the end: the connection
  // below has to be made before the first piece is written.
  QTest::mouseClick(button(QStringLiteral("استيراد ") +
                           QString::fromStdString(countedNoun(count, nouns::student, ArabicCase::oblique))),
                    Qt::LeftButton);
  // The students' box goes as soon as the first piece is written.
  auto* bar = find<QProgressBar>("importProgress");
  ASSERT_NE(bar, nullptr);
  // Closing the box on the first progress above zero lets the first piece through and makes the
  // next write fail. The bar reports in between, so the failure falls at the same place on each
  // run.
  QObject::connect(bar, &QProgressBar::valueChanged, [this](int written) {
    if (written > 0) recordStore.service->getBox("students")->close();
  });
  waitFor([&] { return !find<StudentImportDialog>("studentImportDialog")->importing(); });
  settle(window_.get());
  ASSERT_NE(find("studentImportDialog"), nullptr);
  // The first piece is rows 0 to `piece`, row 4 skipped: the rest are the rows after it.
  const int left = count - piece - 1;
  auto* stopped = find<QLabel>("importAddedBeforeError");
  ASSERT_NE(stopped, nullptr);
  EXPECT_EQ(stopped->text(), QStringLiteral("أُضيف ") +
                                 QString::fromStdString(countedNoun(piece, nouns::student)) +
                                 QStringLiteral(" قبل الخطأ — بقي في القائمة من لم يُستورد بعد"));
  // The first piece adds `piece` students but passes one row more, the skipped one. With piece +
  // 300 rows that leaves 300 - 1 = 299.
  EXPECT_EQ(find<QLabel>("importValidCount")->text(),
            QString::fromStdString(countedNoun(left, nouns::validStudent)));
  EXPECT_EQ(find("importRejectedCount"), nullptr) << "no row of the workbook was refused";
  EXPECT_EQ(find("importErrorList"), nullptr);
  const auto* list = find<QListView>("importStudentList");
  ASSERT_EQ(list->model()->rowCount(), left);
  // Rows 0 to `piece` are behind the import, so the list begins with row piece + 1.
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), QString("طالب %1").arg(piece + 1));
  // The error stands in a box of its own above the import dialog and has to be acknowledged before
  // the dialog can be used again.
  auto* refused = find<QPushButton>("refusalOk");
  ASSERT_NE(refused, nullptr);
  QTest::mouseClick(refused, Qt::LeftButton);
  settle(window_.get());

  // Opening the box again removes the cause of the failure; the same dialog then imports what is
  // left in its list.
  recordStore.service->ensureBoxOpen("students");
  runImport(QStringLiteral("استيراد ") +
            QString::fromStdString(countedNoun(left, nouns::student, ArabicCase::oblique)));
  EXPECT_EQ(find("studentImportDialog"), nullptr);
  EXPECT_EQ(toast(), QStringLiteral("تم إضافة ") +
                         QString::fromStdString(countedNoun(left, nouns::student, ArabicCase::oblique)));
  std::map<std::string, int> names;
  // Counting by name inside the target class shows both kinds of error at once: a row lost gives 0
  // and a row stored twice gives 2.
  for (const auto& s : storedStudents())
    if (s.nodeId == fixtureId("class2a")) ++names[s.name];
  std::vector<int> wrong; // the rows not stored exactly once (row 4: not at all)
  for (int i = 0; i < count; ++i)
    if (names["طالب " + std::to_string(i)] != (i == 4 ? 0 : 1)) wrong.push_back(i);
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " rows, the first " << wrong.front();
  // One row fewer than the workbook, for the skipped number, on top of the twelve of the school
  // and the two of the class.
  EXPECT_EQ(storedStudents().size(), static_cast<std::size_t>(count - 1 + 12));
  EXPECT_EQ(controller()->studentsOf(fixtureId("class2a")).size(), static_cast<std::size_t>(count - 1 + 2));
}

TEST_F(WorkbookFlows, AddingOrImportingStudentsKeepsOpenWhatWasOpen) {
  open();
  // The teacher opens the first grade and its class "أ"; the second grade stays closed.
  tapRow(rowOf("المرحلة الابتدائية"));
  // A tap changes the rows only after a delay, so each tap needs its redraw before the next row
  // can be found.
  redraw();
  tapRow(rowOf("الصف الأول"));
  redraw();
  tapRow(rowOf("أ"));
  redraw();
  // Lists the open nodes among the rows shown, in their order on screen, so a node that opens or
  // closes by itself changes the list.
  const auto opened = [&] {
    QStringList out;
    for (const auto& r : tree()->rows())
      if (r.kind == TreeRowKind::node && controller()->isExpanded(r.node.id))
        out << QString::fromStdString(r.node.name);
    return out;
  };
  const QStringList before = opened();
  ASSERT_EQ(before, (QStringList{"المرحلة الابتدائية", "الصف الأول", "أ"}));

  // A student added through the form, into the open class.
  pressHeader("إضافة طالب");
  // The first path is class "أ" of the first grade, the one opened above.
  QTest::mouseClick(window_->findChildren<QPushButton*>("leafPickerRow").at(0), Qt::LeftButton);
  settle(window_.get());
  testing::typeText(find<QLineEdit>("studentNameField"), "نور");
  QTest::keyClick(find<QLineEdit>("studentNumberField"), Qt::Key_Return);
  redraw();
  EXPECT_EQ(opened(), before);
  EXPECT_GE(rowOf("نور"), 0) << "the new student shows in the open class";

  // Students imported into the closed second grade's class.
  importInto("class2a", workbook("a.xlsx", {{"الاسم", "رقم الوزارة"}, {"منى", "70001"}}));
  runImport("استيراد طالب واحد");
  redraw();
  // The class imported into lies under a closed grade; neither of them may open because students
  // arrived there.
  EXPECT_EQ(opened(), before);
  EXPECT_GE(rowOf("نور"), 0);
}

TEST_F(WorkbookFlows, ExportWritesTheClassOrWarnsWhenItIsEmpty) {
  open();
  files.answers = {path(root.path())};
  page->exportStudents(*controller()->nodeById(fixtureId("class1b")));
  // The export runs on after the call returns, and its toast comes only once the page is no longer
  // busy.
  waitFor([&] { return !page->busy(); });
  settle(window_.get());
  ASSERT_TRUE(toast().startsWith("تم تصدير الطلاب: ")) << toast().toStdString();
  // The path reads left to right inside the Arabic message.
  const QString written = veskar::kit::withoutBidiControls(toast().mid(QString("تم تصدير الطلاب: ").size()));
  EXPECT_TRUE(QFileInfo(written).fileName().startsWith("الطلاب_"));
  // The file is read back through the reader, so the check covers what was written to disk and not
  // only the message.
  const auto sheet = students::workbook::XlsxReader::fromFile(written.toStdU16String()).sheet(0);
  EXPECT_EQ(sheet.rows.size(), 4u) << "a header and three students";
  const auto empty = controller()->addNode("فارغ", fixtureId("grade2"), 0);
  page->exportStudents(*empty);
  settle(window_.get());
  EXPECT_EQ(toast(), "لا يوجد طلاب للتصدير");
  // An empty answer is a cancelled dialog. The warning of the step before is dismissed as well, so
  // that a toast still on screen is not taken for a new one.
  files.answers = {std::nullopt};
  dismissToast();
  page->exportStudents(*controller()->nodeById(fixtureId("class1b")));
  settle(window_.get());
  EXPECT_EQ(toast(), "") << "a cancelled folder dialog shows nothing";
}

TEST_F(PageTest, TheDataFileIsSavedAndAnUnwritableFolderIsReported) {
  open();
  files.answers = {path(root.path())};
  pressHeader("حفظ ملف البيانات");
  ASSERT_TRUE(toast().startsWith("تم حفظ ملف البيانات: ")) << toast().toStdString();
  // The path as every path on screen: isolated to read from its start, so that an
  // Arabic file name does not turn the message around.
  const QString shown = toastAsShown().mid(QString("تم حفظ ملف البيانات: ").size());
  const QString written = veskar::kit::withoutBidiControls(shown);
  EXPECT_EQ(shown, veskar::kit::pathRun(written));
  // Guards the check above it: if pathRun added no marks, a bare path would pass there too.
  EXPECT_NE(shown, written);
  EXPECT_TRUE(QFileInfo(written).fileName().startsWith("بيانات مدرسة النور ")) << written.toStdString();
  // Two missing folder levels, so the file cannot be created; the failure has to reach the teacher
  // as a toast.
  files.answers = {path(root.path() / "missing" / "deeper")};
  pressHeader("حفظ ملف البيانات");
  EXPECT_TRUE(toast().startsWith("تعذر حفظ ملف البيانات: ")) << toast().toStdString();
  dismissToast();
  // The single answer was used up by the press before, so both dialogs now count as cancelled.
  // Neither may leave a toast, and the import may not ask its question.
  pressHeader("حفظ ملف البيانات");
  pressHeader("استيراد ملف بيانات");
  EXPECT_EQ(toast(), "") << "cancelled dialogs show nothing";
  EXPECT_EQ(confirmation(), nullptr);
}

TEST_F(PageTest, ADataFileOfAnotherShapeIsRefusedAndNothingChanges) {
  // The university template has four tiers against the three of the fixture school, which is the
  // difference the import must notice.
  model::OrgStructure four = model::OrgStructure::defaultsFor(model::OrgTemplate::university);
  structures.save(kOtherSchool, four);
  model::OrgNode root;
  root.id = std::string(kOtherSchool) + "_r";
  root.name = "كلية";
  recordStore.service->ensureBoxOpen("org_nodes")->put(root.id, root.toJson());
  // The local node is also called root and hides the fixture's temporary folder, so the folder is
  // reached through this.
  const auto file =
      SchoolDataFileService::exportSchool(kOtherSchool, this->root.path(), "أخرى", *recordStore.service);
  open();
  const auto before = storedNodes().size();
  files.answers = {path(file)};
  pressHeader("استيراد ملف بيانات");
  // The question comes before the shapes are compared: the teacher accepts first and is then told
  // why the file cannot be taken.
  answer(true);
  EXPECT_EQ(toast(),
            "تعذر الاستيراد: هيكل المدرسة في الملف يختلف عن الهيكل الحالي. احذف الهيكل الحالي أولاً ثم "
            "أعد الاستيراد");
  EXPECT_EQ(storedNodes().size(), before);
}

TEST_F(PageTest, EditingTheStructureRenamesTiersInADialog) {
  open();
  pressHeader("تعديل الهيكل");
  auto* setup = find<OrgStructureSetup>("orgStructureSetup");
  ASSERT_NE(setup, nullptr);
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  // The fields are numbered from 0, so this is the third tier, the leaf, whose singular is read
  // back at the end.
  auto* field = find<QLineEdit>("tierNameField2");
  field->setText("شعبة");
  // The save button is pressed from the number step, so the test goes there after renaming.
  setup->goTo(OrgStructureSetup::SetupStep::number);
  press("حفظ الهيكل");
  EXPECT_EQ(find("orgStructureSetup"), nullptr);
  EXPECT_EQ(controller()->structure().leafTier().singular, "شعبة");
}

// The structure dialog made anew for a step from the keys, or for the narrow form of a
// window resized across it: the keys stay in the dialog, on the same control, and Tab goes
// round inside it, never to the page's search field behind it.
TEST_F(PageTest, TheStructureDialogKeepsTheKeysThroughItsStepsAndWidths) {
  // Focus is tested here, and a window has to be active for its widgets to take the keys.
  activate();
  open();
  pressHeader("تعديل الهيكل");
  kit::AppDialogRoute* route = topRoute();
  ASSERT_NE(route, nullptr);
  // Asks the window for its focus widget each time instead of keeping a pointer, since the control
  // with the keys may be a new object after a step or a resize.
  const auto inDialog = [&] {
    QWidget* w = window_->focusWidget();
    return w != nullptr && route->isAncestorOf(w);
  };
  find("setupForward")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window_->focusWidget(), Qt::Key_Space);
  settle(window_.get());
  ASSERT_EQ(find<OrgStructureSetup>("orgStructureSetup")->step(), OrgStructureSetup::SetupStep::tiers);
  ASSERT_TRUE(inDialog());
  // The same control by name, now in the step just built, so the keyboard user can press on.
  EXPECT_EQ(window_->focusWidget()->objectName(), "setupForward");
  auto* field = find<QLineEdit>("tierNameField1");
  field->setFocus(Qt::TabFocusReason);
  // From a narrow window to a wide one and on to a very small one, so the form is changed in both
  // directions while a field in the middle of the step has the keys.
  for (const QSize size : {QSize(500, 700), QSize(1200, 800), QSize(400, 300)}) {
    SCOPED_TRACE(size.width());
    resizeWindow(size.width(), size.height());
    settle(window_.get());
    ASSERT_TRUE(inDialog());
    EXPECT_EQ(window_->focusWidget()->objectName(), "tierNameField1");
  }
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(window_->focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(inDialog()) << "Tab " << i + 1 << " left the dialog";
  }
}

} // namespace
} // namespace veskar::students

namespace veskar::students {
namespace {

using testing::settle;
using EscapeTest = testing::StudentsPageTest;

TEST_F(EscapeTest, OnTheStructureDialogItAsksOnlyWhenSomethingChanged) {
  activate();
  open();
  pressHeader("تعديل الهيكل");
  ASSERT_NE(find("orgStructureSetup"), nullptr);
  // Nothing was touched, so Escape closes the wizard without a question.
  escape();
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_TRUE(routes().empty()) << "a clean wizard closes at once";
  pressHeader("تعديل الهيكل");
  // Choosing another template counts as a change even though nothing has been saved; from here
  // Escape has to ask first.
  find<OrgStructureSetup>("orgStructureSetup")->selectTemplate(model::OrgTemplate::university);
  settle(window_.get());
  escape();
  EXPECT_EQ(confirmationTitle(), "تغييرات غير محفوظة");
  // The negative answer means staying, so the wizard must still be there afterwards.
  answer(false);
  EXPECT_NE(find("orgStructureSetup"), nullptr) << "البقاء keeps it";
}

} // namespace
} // namespace veskar::students
