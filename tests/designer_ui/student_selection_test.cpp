/*
 * Checks the picking of students for an export at two levels: StudentSelectionModel on its own,
 * then the dialog built on it, driven by clicks, keys and emitted signals. Both fixtures feed the
 * code from a fake school and hand it a HeldLoads executor, so a load waits until the test runs
 * it. Anything asserted before that run is therefore the state while loading, and anything after
 * it the loaded state. The dialog's answers are gathered in a vector by a callback, which lets a
 * test tell silence from an answer. A test that opens several dialogs dismisses one route and lets
 * the events settle before it opens the next.
 */
#include "designer_fixture.h"
#include "student_selection_fixture.h"

#include "designer/ui/enhanced_student_selection_dialog.h"
#include "designer/ui/folder_picker.h"
#include "designer/ui/print_student_selection.h"
#include "designer/ui/student_list_model.h"
#include "grades/ui/designer_look.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elided_combo_box.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/search_field.h"
#include "kit/ui/tag_chip.h"
#include "support/icon_search.h"
#include "support/long_names.h"
#include "support/painted_colour.h"

#include <QAbstractItemView>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QToolButton>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;

namespace {

// Reads the rows through shownStudent, so the ids come after search and filter and in the order of
// the list. Comparing the vectors therefore checks the sorting as well as the membership.
std::vector<std::string> shownIds(const StudentSelectionModel& model) {
  std::vector<std::string> ids;
  for (std::size_t row = 0; row < model.shownIndexes().size(); ++row)
    ids.push_back(model.shownStudent(row).student.id);
  return ids;
}

// A tier without a pick becomes an empty string, which keeps the positions: {"s1", "g1", ""} means
// picks at the first two tiers and "الكل" at the third.
std::vector<std::string> pickIds(const StudentSelectionModel& model) {
  std::vector<std::string> ids;
  for (const auto& pick : model.tierPicks())
    ids.push_back(pick ? pick->id : "");
  return ids;
}

// The tier counts from 0 and is not checked against the size of the options; the tests ask for 0
// to 2.
std::vector<std::string> optionIds(const StudentSelectionModel& model, int tier) {
  std::vector<std::string> ids;
  for (const auto& node : model.tierOptions()[static_cast<std::size_t>(tier)])
    ids.push_back(node.id);
  return ids;
}

// The test framework builds a new fixture for each test, so a test may change the school's nodes,
// halls, seats or failures without touching the others.
class StudentSelectionModelTest : public ::testing::Test {
protected:
  // Gives back a model whose first load has already run. Loads started later, such as by
  // onTierChanged, stay held until the test runs them. The export path has blanks around it on
  // purpose, so that a submitted result shows whether they were trimmed.
  std::unique_ptr<StudentSelectionModel> open(std::optional<std::string> scope = std::nullopt) {
    auto model = std::make_unique<StudentSelectionModel>(
        StudentSelectionModel::Inputs{"school", " /exports/math ", std::move(scope)}, school_,
        loads_.executor());
    model->loadInitialData();
    loads_.runAll();
    return model;
  }
  // Shared with the model, so a change made here after open() is seen by the next load; the
  // failure test relies on that.
  std::shared_ptr<FakeSchool> school_ = sampleSchool();
  // Lives as long as the fixture and so outlasts the models, which are locals of the test bodies
  // and use its executor.
  HeldLoads loads_;
};

TEST_F(StudentSelectionModelTest, WithoutAScopeTheWholeSchoolIsListedAndNothingSelected) {
  auto model = open();
  EXPECT_FALSE(model->loading());
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "p6"}));
  EXPECT_TRUE(model->selection().empty());
  EXPECT_EQ(pickIds(*model), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(optionIds(*model, 0), (std::vector<std::string>{"s1", "s2"}));
  // With nothing ticked there is nothing to export, and submit gives no result rather than an
  // empty one.
  EXPECT_EQ(model->submit(), std::nullopt);
}

// A scope names just one node, and the model has to find the nodes above it: c1 gives the picks
// s1, g1, c1. Each tier then offers the siblings of its pick, and the students under the scope
// start ticked, unlike in a list of the whole school.
TEST_F(StudentSelectionModelTest, AScopeAtTheThirdTierPicksItsChainAndSelectsItsStudents) {
  auto model = open("c1");
  EXPECT_EQ(pickIds(*model), (std::vector<std::string>{"s1", "g1", "c1"}));
  EXPECT_EQ(optionIds(*model, 0), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(optionIds(*model, 1), (std::vector<std::string>{"g1", "g2"}));
  EXPECT_EQ(optionIds(*model, 2), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(model->selection(), (std::set<std::string>{"p1", "p2"}));

  // A scope at the second tier offers its children at the third.
  auto grade = open("g1");
  EXPECT_EQ(optionIds(*grade, 2), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(pickIds(*grade), (std::vector<std::string>{"s1", "g1", ""}));

  // An id that matches no node must still end the loading. It leaves no picks and no students, and
  // does not fall back to listing the whole school.
  auto unknown = open("gone");
  EXPECT_FALSE(unknown->loading());
  EXPECT_TRUE(unknown->loadedStudents().empty());
  EXPECT_EQ(pickIds(*unknown), (std::vector<std::string>{"", "", ""}));
}

TEST_F(StudentSelectionModelTest, AllAtATierListsTheScopeAboveAndClearsDeeperPicks) {
  auto model = open("c1");
  model->onTierChanged(0, std::nullopt); // "الكل" at the top: the whole school
  // Checked before the held load runs: the old ticks go as soon as the pick changes, not when the
  // new students arrive. Otherwise students of the former scope could still be exported in
  // between.
  EXPECT_TRUE(model->loading());
  EXPECT_TRUE(model->selection().empty());
  loads_.runAll();
  EXPECT_EQ(shownIds(*model).size(), 6u);
  EXPECT_EQ(pickIds(*model), (std::vector<std::string>{"", "", ""}));
  // The second tier offers children of the first pick, so without that pick it has nothing to
  // offer.
  EXPECT_TRUE(model->tierOptions()[1].empty());

  // The fake school's own node is passed, as the tier field would pass the chosen entry.
  model->onTierChanged(0, *school_->find("s1"));
  loads_.runAll();
  EXPECT_EQ(optionIds(*model, 1), (std::vector<std::string>{"g1", "g2"}));
  // Moves from the stage to one grade under it: g2 holds p4, p5 and p6, half of the six students.
  model->onTierChanged(1, *school_->find("g2"));
  loads_.runAll();
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p4", "p5", "p6"}));
  model->onTierChanged(1, std::nullopt); // "الكل" at the second tier: under the stage
  loads_.runAll();
  EXPECT_EQ(shownIds(*model).size(), 6u);
  EXPECT_TRUE(model->selection().empty());
  // The third tier had been offering the children of g2; with "الكل" above it those entries must
  // go.
  EXPECT_TRUE(model->tierOptions()[2].empty());
  // A pick at the last tier loads no children.
  model->onTierChanged(2, *school_->find("c3"));
  loads_.runAll();
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p4", "p5"}));
  EXPECT_EQ(model->deepestPickedNode()->id, "c3");
}

// The search ignores blanks at the ends and the case of letters, and looks in the name and the
// number alike. Search and home-study filter narrow the list together: a student is shown only if
// both let them through.
TEST_F(StudentSelectionModelTest, SearchMatchesNameOrNumberAndCombinesWithTheHomeStudyFilter) {
  auto model = open();
  model->onSearchChanged("  sara ");
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p2"}));
  model->onSearchChanged("a-7");
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p2"}));
  model->onSearchChanged("أحمد");
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p1", "p6"}));
  // The search is emptied first, so that the next two lists show the filter's effect alone: p1,
  // p2, p4, p6 and then p3, p5, which together make the six.
  model->onSearchChanged("");
  model->cycleExternalFilter(); // regular only
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p1", "p2", "p4", "p6"}));
  model->cycleExternalFilter(); // home-study only
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p3", "p5"}));
  // The home-study filter is still on here, so the name is looked for among p3 and p5 only.
  model->onSearchChanged("ليلى");
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p5"}));
  model->cycleExternalFilter(); // all again
  // The third step of the cycle has lifted the filter, so p5, a home-study student, comes up again
  // beside the regular ones.
  model->onSearchChanged("100");
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p1", "p4", "p5", "p6"}));
}

// What is exported is the overlap of the ticked and the shown students. A tick hidden by the
// search is kept in the selection but not counted or submitted.
TEST_F(StudentSelectionModelTest, OnlyShownSelectedStudentsAreExported) {
  auto model = open("g1");
  // Choosing "الكل" at the third tier loads the students under g1 again and clears the ticks, so
  // selectAll starts from an empty selection.
  model->onTierChanged(2, std::nullopt);
  loads_.runAll();
  model->selectAll();
  EXPECT_EQ(model->exportCount(), 3u);
  model->onSearchChanged("sara");
  // The selection still holds three students, but the search leaves only p2 in view, so the count
  // falls from 3 to 1.
  EXPECT_EQ(model->exportCount(), 1u);
  const auto result = model->submit();
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->students.size(), 1u);
  EXPECT_EQ(result->students[0].id, "p2");
  // The model was opened with " /exports/math "; the result carries the path without its blanks.
  EXPECT_EQ(result->exportPath, "/exports/math");
  // The third tier is at "الكل", so the deepest pick is g1 at the second tier, which has index 1
  // counted from 0.
  EXPECT_EQ(result->deepestNodeId, "g1");
  EXPECT_EQ(result->deepestTierIndex, 1);
  EXPECT_FALSE(result->committeeName.has_value());
  EXPECT_TRUE(result->assignmentsByStudentId.empty());
  // Select all now drops the hidden ones.
  model->selectAll();
  // Select all replaces the selection with the shown students and does not add to it: {p1, p2, p3}
  // becomes {p2}.
  EXPECT_EQ(model->selection(), (std::set<std::string>{"p2"}));
}

TEST_F(StudentSelectionModelTest, ACommitteeListsItsStudentsBySeatAllSelected) {
  // The halls are given with k2 before k1, so the order checked below can only come from sorting.
  school_->halls = {{"k2", "لجنة ٢", "  ", 20, 1, {}, {}, {}},
                    {"k1", "لجنة ١", "القاعة الكبرى", 20, 0, {}, {}, {}}};
  // Two students share seat 3, and one sits in the other committee. By seat, k1 reads p4 (3), p6
  // (3), p1 (7): a4 stands before a6 in this list, so p4 must stay ahead of p6, while p2 in k2
  // must not appear.
  school_->seatList = {
      {"a4", "p4", "k1", 3}, {"a1", "p1", "k1", 7}, {"a6", "p6", "k1", 3}, {"a2", "p2", "k2", 1}};
  auto model = open();
  EXPECT_EQ(model->committees()[0].id, "k1"); // by name
  model->onModeChanged(StudentFilterMode::committee);
  // Changing to committees empties the list until a committee is chosen, though the first tier
  // keeps its options for the way back.
  EXPECT_TRUE(model->loadedStudents().empty());
  EXPECT_EQ(optionIds(*model, 0), (std::vector<std::string>{"s1", "s2"}));
  model->onCommitteeChanged(model->committees()[0]);
  loads_.runAll();
  // Equal seats keep the seat store's order.
  EXPECT_EQ(shownIds(*model), (std::vector<std::string>{"p4", "p6", "p1"}));
  EXPECT_EQ(model->selection(), (std::set<std::string>{"p1", "p4", "p6"}));
  const auto result = model->submit();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->committeeName, "لجنة ١");
  // The seat travels with the result under the student's id, so that the receiver can use it
  // without reading the seats again.
  EXPECT_EQ(result->assignmentsByStudentId.at("p1").seatNumber, 7);
  // A committee is not a node of the school's tree, so a result made from one names no node.
  EXPECT_FALSE(result->deepestNodeId.has_value());
}

// Loads may finish in another order than they were started, and only the newest request may change
// the list. The second half does the same for failures: an error ends the loading and stays until
// something clears it.
TEST_F(StudentSelectionModelTest, FailuresAreShownAndASlowOlderLoadIsDropped) {
  auto model = open();
  // Neither of these two loads is run yet, so both are waiting when the order of finishing is
  // chosen below.
  model->onTierChanged(0, *school_->find("s2")); // held
  model->onTierChanged(0, *school_->find("s1")); // newer, held
  loads_.runLast();                              // the newer finishes first
  EXPECT_EQ(shownIds(*model).size(), 6u);
  // All six students are under s1 and so none under s2. Had the late answer for s2 been taken, the
  // list would now be empty.
  loads_.runFirst(); // the older one arrives late: dropped
  EXPECT_EQ(shownIds(*model).size(), 6u);
  EXPECT_FALSE(model->loading());

  // Set after open(), so the first load succeeds and only the next read of students fails. The
  // error shown is the model's own words followed by this text.
  school_->failStudents = "القرص غير متاح";
  model->onTierChanged(1, *school_->find("g1"));
  loads_.runAll();
  EXPECT_EQ(model->error(), "خطأ في تحميل الطلاب: القرص غير متاح");
  EXPECT_FALSE(model->loading());
  // A mode change clears it and drops a load under way.
  school_->failStudents.clear();
  model->onTierChanged(1, *school_->find("g2"));
  model->onModeChanged(StudentFilterMode::committee);
  // The load for g2 was started before the change of mode and is delivered only now; its students
  // must not turn up in the committee list.
  loads_.runAll();
  EXPECT_FALSE(model->error().has_value());
  EXPECT_TRUE(model->loadedStudents().empty());
}

// An empty tree is reported as an error only for the academic mode. The committees are read all
// the same, so changing the mode clears the message and the one hall can be chosen.
TEST_F(StudentSelectionModelTest, ASchoolWithoutNodesSaysSo) {
  school_->nodes.clear();
  school_->halls = {{"k1", "لجنة ١", "", 20, 0, {}, {}, {}}};
  auto model = open();
  EXPECT_EQ(model->error(), "لا توجد المراحل في النظام");
  EXPECT_TRUE(model->loadedStudents().empty());
  model->onModeChanged(StudentFilterMode::committee);
  EXPECT_FALSE(model->error().has_value());
  EXPECT_EQ(model->committees().size(), 1u);
}

// Stands in for the system's folder window. It calls done before pickFolder returns, so a test can
// check the field right after its click, and it keeps the start folder it was given for checking.
struct FakeFolders : FolderPicker {
  // The answer of the next call. An optional without a value stands for no folder chosen.
  std::optional<QString> next;
  QString lastStart;
  void pickFolder(QWidget*, const QString& start, std::function<void(std::optional<QString>)> done) override {
    lastStart = start;
    done(next);
  }
};

// Opens the real dialog in the fixture's window, with the fake school, the held loads and the fake
// folder picker in place of the real services.
class StudentSelectionDialogTest : public DesignerTest {
protected:
  // Shows the dialog at a given window size, runs its first loads and returns it, or null if no
  // route came up. The window is sized first because its width decides between sheet and dialog.
  EnhancedStudentSelectionDialog* open(int width, int height,
                                       std::optional<std::string> scope = std::nullopt) {
    resizeWindow(width, height);
    EnhancedStudentSelectionDialog::Options options{school_, loads_.executor(), folders_};
    route_ = EnhancedStudentSelectionDialog::show(
        window_.get(), "school", "/exports", std::move(scope),
        [this](std::optional<StudentSelectionResult> r) { results_.push_back(std::move(r)); }, options);
    // The events settle twice: once so the dialog is built before its loads finish, and again so
    // the layout takes in the loaded students before sizes are measured or places clicked.
    settle(window_.get());
    loads_.runAll();
    settle(window_.get());
    return route_ ? route_->findChild<EnhancedStudentSelectionDialog*>() : nullptr;
  }
  template <typename T>
  T* in(EnhancedStudentSelectionDialog* dialog, const char* name) {
    return dialog->findChild<T*>(name);
  }

  std::shared_ptr<FakeSchool> school_ = sampleSchool();
  HeldLoads loads_;
  std::shared_ptr<FakeFolders> folders_ = std::make_shared<FakeFolders>();
  // The route of the latest open(). A resize across 800 puts another form in place, so tests that
  // do this ask shownRoute for the current one instead.
  kit::AppDialogRoute* route_ = nullptr;
  // Empty means the dialog has not answered; an element without a value means it answered without
  // a selection. Tests on closing and resizing depend on the difference.
  std::vector<std::optional<StudentSelectionResult>> results_;
};

TEST_F(StudentSelectionDialogTest, TheFormFollowsTheWindowWidth) {
  // 799 is the widest window that still gets the sheet.
  EnhancedStudentSelectionDialog* dialog = open(799, 900);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(route_->kind(), kit::AppDialogRoute::Kind::sheet);
  // The sheet takes 92% of the window's height: 900 gives 828.
  EXPECT_EQ(route_->panel()->height(), static_cast<int>(900 * 0.92));
  // The title, filters and footer keep their place: the list of students fills the rest
  // of the sheet, in view, and only it scrolls.
  const auto* sheetScroll = route_->panel()->findChild<QScrollArea*>("appDialogScroll");
  ASSERT_NE(sheetScroll, nullptr);
  // A maximum of 0 means the outer area has nothing to scroll.
  EXPECT_EQ(sheetScroll->verticalScrollBar()->maximum(), 0);
  QListView* students = dialog->list();
  ASSERT_TRUE(students->isVisible());
  // The list must show more than the height of one row, or it would be in view without a student
  // to read.
  EXPECT_GT(students->viewport()->height(), students->sizeHintForRow(0));
  // The two widgets have different parents, so both edges are mapped to the panel before they are
  // compared: the list's bottom may touch the export button's top but not pass it.
  EXPECT_LE(students->mapTo(route_->panel(), QPoint(0, students->height())).y(),
            dialog->exportButton()->mapTo(route_->panel(), QPoint()).y());
  route_->dismiss();
  settle(window_.get());
  flush();

  // A window too low for the whole sheet scrolls it: the filters keep their height, with
  // the last tier field inside the card's border.
  dialog = open(560, 800);
  ASSERT_NE(dialog, nullptr);
  const auto* card = dialog->findChild<QWidget*>("studentFiltersCard");
  // A layout short of room would squeeze the card below the height its contents need at this
  // width, so the real height is compared with the needed one.
  EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
  route_->dismiss();
  settle(window_.get());
  flush();

  dialog = open(1000, 700);
  EXPECT_EQ(route_->kind(), kit::AppDialogRoute::Kind::dialog);
  EXPECT_EQ(EnhancedStudentSelectionDialog::dialogBodySize(700), QSize(700, 500));
  // Even a window this low shows the whole body, 700 by 500, without scrolling it.
  const auto* scroll = route_->panel()->findChild<QScrollArea*>("appDialogScroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  EXPECT_EQ(dialog->findChild<QWidget*>("studentSelectionBody")->size(), QSize(700, 500));
  // There the list gives up its height before the filters do: the card keeps its own.
  const auto* filters = dialog->findChild<QWidget*>("studentFiltersCard");
  EXPECT_EQ(filters->height(), filters->heightForWidth(filters->width()));
  // The filters may take height from the list, but not the whole of it.
  EXPECT_GT(dialog->list()->viewport()->height(), 0);
  EXPECT_EQ(in<QToolButton>(dialog, "modeAcademic")->text(), QStringLiteral("صف"));
  EXPECT_EQ(in<QComboBox>(dialog, "tier-0")->itemText(0), QStringLiteral("الكل"));
}

TEST_F(StudentSelectionDialogTest, TicksSearchAndExportThroughTheWidgets) {
  EnhancedStudentSelectionDialog* dialog = open(1000, 800);
  ASSERT_NE(dialog, nullptr);
  QPushButton* exportButton = dialog->exportButton();
  EXPECT_EQ(exportButton->text(), QStringLiteral("تصدير PDF (0)"));
  EXPECT_FALSE(exportButton->isEnabled());
  QTest::mouseClick(in<QPushButton>(dialog, "selectAll"), Qt::LeftButton);
  EXPECT_EQ(exportButton->text(), QStringLiteral("تصدير PDF (6)"));
  QListView* list = dialog->list();
  EXPECT_EQ(list->model()->rowCount(), 6);
  const QModelIndex first = list->model()->index(0, 0);
  // visualRect counts from the viewport, so the click has to go to the viewport and not to the
  // list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
  // The click on the first row unticks p1, which brings the count from 6 to 5.
  EXPECT_EQ(exportButton->text(), QStringLiteral("تصدير PDF (5)"));
  auto* search = in<QLineEdit>(dialog, "studentSearch");
  search->setText("100");
  EXPECT_EQ(list->model()->rowCount(), 4); // 1001 (unticked), 1004, 1005, 1006
  EXPECT_EQ(exportButton->text(), QStringLiteral("تصدير PDF (3)"));
  // The chip counts the whole selection against the shown rows, while the button counts only
  // ticked students in view. With five ticked and four shown, of which 1001 is unticked, they read
  // "5 من 4" and 3.
  EXPECT_EQ(in<kit::TagChip>(dialog, "selectionCount")->label()->text(), QStringLiteral("تم تحديد 5 من 4"));
  search->setText("zzz");
  EXPECT_EQ(dialog->listMessage(), QStringLiteral("لا توجد نتائج للبحث"));
  // isHidden asks whether the row itself was hidden, whatever the state of the widgets around it.
  EXPECT_TRUE(in<QWidget>(dialog, "selectAll")->parentWidget()->isHidden());
  // Five students are still ticked, but none of them is in view, so there is nothing to export.
  EXPECT_FALSE(exportButton->isEnabled());
  // Leaves p4 alone in view. It is still ticked from before, so the result holds it and leaves out
  // the other four ticks.
  search->setText("1004");
  QTest::mouseClick(exportButton, Qt::LeftButton);
  settle(window_.get());
  ASSERT_EQ(results_.size(), 1u);
  ASSERT_TRUE(results_[0].has_value());
  ASSERT_EQ(results_[0]->students.size(), 1u);
  EXPECT_EQ(results_[0]->students[0].id, "p4");
}

TEST_F(StudentSelectionDialogTest, NothingChosenKeepsTheDialogWithAMessage) {
  EnhancedStudentSelectionDialog* dialog = open(1000, 800);
  // Ticks everyone and clears again, so the empty selection comes from the clear button and not
  // just from the way the dialog opens.
  QTest::mouseClick(in<QPushButton>(dialog, "selectAll"), Qt::LeftButton);
  QTest::mouseClick(in<QPushButton>(dialog, "clearSelection"), Qt::LeftButton);
  // A disabled button takes no clicks, so it is enabled by force to reach the check that stands
  // behind it.
  dialog->exportButton()->setEnabled(true); // as if pressed anyway
  QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
  ASSERT_NE(kit::AppToast::current(), nullptr);
  EXPECT_EQ(kit::AppToast::current()->findChild<kit::LineClampLabel*>("appToastMessage")->text(),
            QStringLiteral("الرجاء اختيار طالب واحد على الأقل"));
  // No answer was given, so the caller keeps waiting and the teacher can still choose someone.
  EXPECT_TRUE(results_.empty());
}

TEST_F(StudentSelectionDialogTest, CommitteesShowTheirRoomAndSeats) {
  // One committee has a room and the other only a blank for one; the second must be listed by its
  // name alone, without a dash and nothing after it.
  school_->halls = {{"k1", "لجنة ١", "القاعة الكبرى", 20, 0, {}, {}, {}},
                    {"k2", "لجنة ٢", " ", 20, 1, {}, {}, {}}};
  school_->seatList = {{"a4", "p4", "k1", 3}, {"a1", "p1", "k1", 7}};
  EnhancedStudentSelectionDialog* dialog = open(1000, 800);
  QTest::mouseClick(in<QToolButton>(dialog, "modeCommittee"), Qt::LeftButton);
  EXPECT_EQ(dialog->listMessage(), QStringLiteral("اختر لجنة لعرض طلابها"));
  auto* combo = in<QComboBox>(dialog, "committee");
  // The names as typed, each in its own direction (the marks aside).
  EXPECT_EQ(kit::withoutBidiControls(combo->itemText(0)), QStringLiteral("لجنة ١ — القاعة الكبرى"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("لجنة ٢"));
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user. The signal is therefore emitted by hand to act as one.
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  loads_.runAll();
  EXPECT_EQ(dialog->list()->model()->rowCount(), 2);
  // Seat 3 comes before seat 7, so the first row is p4, with number 1004, although both students
  // belong to the same committee.
  EXPECT_EQ(kit::withoutBidiControls(
                dialog->list()->model()->index(0, 0).data(StudentListModel::NumberLineRole).toString()),
            QStringLiteral("رقم الوزارة: 1004  •  مقعد: 3"));
  EXPECT_EQ(dialog->exportButton()->text(), QStringLiteral("تصدير PDF (2)"));

  // No committees at all: the invitation to make them.
  route_->dismiss();
  settle(window_.get());
  flush();
  // The halls are emptied before a new dialog is opened, so its first load finds none.
  school_->halls.clear();
  dialog = open(1000, 800);
  QTest::mouseClick(in<QToolButton>(dialog, "modeCommittee"), Qt::LeftButton);
  EXPECT_FALSE(in<QWidget>(dialog, "noCommittees")->isHidden());
}

TEST_F(StudentSelectionDialogTest, TheFolderFieldTakesOnlyAChosenFolder) {
  EnhancedStudentSelectionDialog* dialog = open(1000, 800);
  auto* field = in<QLineEdit>(dialog, "exportFolder");
  // The blanks around the path show two things at once: the picker is offered the trimmed folder,
  // while the field keeps the text as typed until a real folder is chosen.
  field->setText("  /exports/a  ");
  // Blanks only, a byte-order mark among them (which QString::trimmed keeps).
  folders_->next = QString::fromUtf16(u" \uFEFF\u00A0 ");
  QTest::mouseClick(in<QPushButton>(dialog, "exportFolderChoose"), Qt::LeftButton);
  EXPECT_EQ(folders_->lastStart, "/exports/a");
  EXPECT_EQ(field->text(), "  /exports/a  ");
  folders_->next = QString("/media/usb");
  QTest::mouseClick(in<QPushButton>(dialog, "exportFolderChoose"), Qt::LeftButton);
  EXPECT_EQ(field->text(), "/media/usb");
  // The chosen folder has to reach the model too, since the exported result takes its path from
  // there.
  EXPECT_EQ(dialog->model()->exportPath(), "/media/usb");
}

TEST_F(StudentSelectionDialogTest, AFailingReadShowsItsMessageInPlaceOfTheList) {
  // Set before the dialog opens, so that the very first load fails.
  school_->failStudents = "تعذّر فتح المخزن";
  EnhancedStudentSelectionDialog* dialog = open(1000, 800, "c1");
  Q_UNUSED(dialog);
  EnhancedStudentSelectionDialog* shown = route_->findChild<EnhancedStudentSelectionDialog*>();
  EXPECT_EQ(shown->listMessage(), QStringLiteral("خطأ في تحميل البيانات: تعذّر فتح المخزن"));
  auto* combo = in<QComboBox>(shown, "tier-0");
  // Entry 0 is "الكل", so entry 1 is the first node. The failure after a pick has its own wording:
  // it speaks of loading the students, where the first load spoke of loading the data.
  emit combo->activated(1);
  loads_.runAll();
  EXPECT_EQ(shown->listMessage(), QStringLiteral("خطأ في تحميل الطلاب: تعذّر فتح المخزن"));
}

// Reaches the dialog through the picker that print exports use, and checks that scope, folder and
// answer pass through it whole, the answer arriving as the kit's own result type.
TEST_F(StudentSelectionDialogTest, ThePrintExportsPickerIsThisDialog) {
  resizeWindow(1000, 800);
  PrintStudentSelection picker({school_, loads_.executor(), folders_});
  std::vector<std::optional<kit::StudentSelectionResult>> got;
  picker.show(window_.get(), "school", "/exports/run", std::string("c1"),
              [&](std::optional<kit::StudentSelectionResult> r) { got.push_back(std::move(r)); });
  settle(window_.get());
  loads_.runAll();
  settle(window_.get());
  // The picker gives no route to look in, so the dialog is searched for in the whole window.
  auto* dialog = window_->findChild<EnhancedStudentSelectionDialog*>();
  ASSERT_NE(dialog, nullptr);
  // The scope c1 ticks its two students on opening, so the export can be pressed at once.
  EXPECT_EQ(dialog->exportButton()->text(), QStringLiteral("تصدير PDF (2)"));
  QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
  settle(window_.get());
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0].has_value());
  EXPECT_EQ(got[0]->students.size(), 2u);
  EXPECT_EQ(got[0]->exportPath, "/exports/run");
  EXPECT_EQ(got[0]->deepestNodeId, "c1");
}

// What the teacher sees of the selection, to compare one form with the other.
struct SelectionView {
  // Kept as the texts on screen rather than as indexes or model state, so a form that shows the
  // right model wrongly is noticed.
  QString stage, grade, search, folder, homeStudy, count, exportText;
  int rows;
  // The defaulted comparison covers each member, so a field added here is compared without further
  // work.
  bool operator==(const SelectionView&) const = default;
};

SelectionView selectionView(EnhancedStudentSelectionDialog* dialog) {
  // The values are given by position and must follow the order in which SelectionView declares its
  // members. The dialog must not be null and must have these children, as nothing is checked here.
  return {dialog->findChild<QComboBox*>("tier-0")->currentText(),
          dialog->findChild<QComboBox*>("tier-1")->currentText(),
          dialog->findChild<QLineEdit*>("studentSearch")->text(),
          dialog->findChild<QLineEdit*>("exportFolder")->text(),
          dialog->findChild<QToolButton*>("homeStudyFilter")->text(),
          dialog->findChild<kit::TagChip*>("selectionCount")->label()->text(),
          dialog->exportButton()->text(),
          dialog->list()->model()->rowCount()};
}

// The form on screen: the route shown last.
kit::AppDialogRoute* shownRoute(QWidget* window) {
  // Stays null when no route is visible; with more than one visible, the last in the window's
  // order of children wins.
  kit::AppDialogRoute* shown = nullptr;
  for (auto* route : window->findChildren<kit::AppDialogRoute*>())
    if (route->isVisible()) shown = route;
  return shown;
}

// The tier fields side by side at 200 each where the card's inner width holds two, else
// each as wide as the card.
void expectTierWidths(EnhancedStudentSelectionDialog* dialog) {
  const QWidget* fields = dialog->findChild<QWidget*>("tierFields");
  // A failed ASSERT leaves only this helper, not the test that called it; the helper returns void
  // because ASSERT needs that.
  ASSERT_NE(fields, nullptr);
  // In a card 424 wide each field is 200; at 423 each is 423.
  const int expected = fields->width() >= 424 ? 200 : fields->width();
  for (int tier = 0; tier < 3; ++tier) {
    const QWidget* box = dialog->findChild<QComboBox*>(QString("tier-%1").arg(tier))->parentWidget();
    EXPECT_EQ(box->width(), expected) << "tier " << tier << " in a card " << fields->width() << " wide";
  }
}

// Typing in the search as the window crosses 800 wide: the other form's search takes the
// keys, and the letters typed next go on in it.
TEST_F(StudentSelectionDialogTest, TheKeysAndTheTypingStayInTheSearchAcross800Pixels) {
  EnhancedStudentSelectionDialog* dialog = open(1000, 800);
  // Key focus needs an active window, and a test run may have no window manager to make it so;
  // hence both calls.
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  auto* search = in<QLineEdit>(dialog, "studentSearch");
  // Focus by Tab makes a line edit select its text. If a new form did the same with the text
  // carried over, the next letter would replace it, which the comparison in the loop would show.
  search->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(search, "S");
  QString typed = "S";
  // Each width lies on the other side of 800 from the one before, starting at 1000, so each step
  // changes the form.
  for (const int width : {700, 1000, 420}) {
    SCOPED_TRACE(width);
    resizeWindow(width, 800);
    settle(window_.get());
    flush();
    // Asked of the window anew each time, because the earlier field belongs to a form that has
    // been replaced.
    QWidget* keys = window_->focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->objectName(), "studentSearch");
    EXPECT_TRUE(shownRoute(window_.get())->isAncestorOf(keys));
    QTest::keyClicks(keys, "a");
    typed += "a";
    // The text grows "Sa", "Saa", "Saaa": nothing was lost on the way, and the caret stood at the
    // end.
    EXPECT_EQ(qobject_cast<QLineEdit*>(keys)->text(), typed);
  }
}

TEST_F(StudentSelectionDialogTest, ResizingAcross800PixelsSwitchesTheFormAndKeepsTheChoices) {
  EnhancedStudentSelectionDialog* dialog = open(1000, 800);
  ASSERT_EQ(route_->kind(), kit::AppDialogRoute::Kind::dialog);
  // Takes the dialog by reference and runs the loads at once, because the second tier has no
  // entries until the first pick has loaded its children.
  auto choose = [&](const char* tier, int entry) {
    auto* combo = in<QComboBox>(dialog, tier);
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
    loads_.runAll();
  };
  choose("tier-0", 1); // المرحلة الابتدائية
  choose("tier-1", 1); // الصف الأول: three students
  QTest::mouseClick(in<QPushButton>(dialog, "selectAll"), Qt::LeftButton);
  QTest::mouseClick(in<QToolButton>(dialog, "homeStudyFilter"), Qt::LeftButton); // regular only
  // Of the three ticked students the filter hides p3, and the search leaves p2 alone. The count of
  // ticks and the count for export thus differ, and both must survive the change of form.
  in<QLineEdit>(dialog, "studentSearch")->setText("Sara");
  in<QLineEdit>(dialog, "exportFolder")->setText("/media/usb");
  // Taken once before the first resize. Each form is compared with this and not with the form
  // before it, so small losses cannot add up unseen.
  const SelectionView chosen = selectionView(dialog);
  expectTierWidths(dialog);
  EXPECT_EQ(chosen.grade, QStringLiteral("الصف الأول"));
  EXPECT_EQ(chosen.homeStudy, QStringLiteral("منتظمين"));
  EXPECT_EQ(chosen.exportText, QStringLiteral("تصدير PDF (1)"));

  struct Step {
    int width;
    kit::AppDialogRoute::Kind kind;
  };
  // 799 and 800 test the border exactly: 800 already gets the dialog. The later widths repeat the
  // change, so a choice lost only on the second crossing is found too.
  for (const Step step :
       {Step{799, kit::AppDialogRoute::Kind::sheet}, Step{800, kit::AppDialogRoute::Kind::dialog},
        Step{420, kit::AppDialogRoute::Kind::sheet}, Step{1024, kit::AppDialogRoute::Kind::dialog},
        Step{420, kit::AppDialogRoute::Kind::sheet}}) {
    SCOPED_TRACE(step.width);
    resizeWindow(step.width, 800);
    settle(window_.get());
    flush();
    kit::AppDialogRoute* route = shownRoute(window_.get());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(window_->findChildren<kit::AppDialogRoute*>().size(), 1); // the other form has gone
    EXPECT_EQ(route->kind(), step.kind);
    // Each change of form makes a new dialog, so the pointer is fetched again before it is used.
    dialog = route->findChild<EnhancedStudentSelectionDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->isSheet(), step.kind == kit::AppDialogRoute::Kind::sheet);
    EXPECT_TRUE(route->panel()->geometry().intersects(window_->rect()));
    EXPECT_EQ(route->panel()->geometry(), route->targetGeometry()); // in place, not sliding in
    EXPECT_EQ(selectionView(dialog), chosen);
    EXPECT_TRUE(results_.empty()); // a change of form is no answer
    expectTierWidths(dialog);
  }

  // Pressed in the last form, not the one opened first, to show that the caller's callback has
  // moved along with the choices.
  QTest::mouseClick(dialog->exportButton(), Qt::LeftButton);
  settle(window_.get());
  ASSERT_EQ(results_.size(), 1u);
  ASSERT_TRUE(results_[0].has_value());
  ASSERT_EQ(results_[0]->students.size(), 1u);
  EXPECT_EQ(results_[0]->students[0].id, "p2");
  EXPECT_EQ(results_[0]->exportPath, "/media/usb");
}

// The list's five states as a teacher meets them: the invitation under an information
// icon, and a search that hides everyone under the search-off icon.
TEST_F(StudentSelectionDialogTest, ASearchThatHidesEveryoneShowsTheSearchOffIcon) {
  EnhancedStudentSelectionDialog* dialog = open(1200, 800);
  ASSERT_NE(dialog, nullptr);
  auto* states = in<QStackedWidget>(dialog, "studentListStates");
  // Looks for an icon in the picture of the current page. The glyph is drawn at the page's own
  // pixel ratio and the area is the size of the grabbed picture, since both have to be in device
  // pixels to match.
  const auto shows = [&](const char* icon, const QColor& colour) {
    settle(window_.get());
    QWidget* page = states->currentWidget();
    const QPixmap glyph = kit::icon(icon, colour).pixmap(QSize(36, 36), page->devicePixelRatioF());
    return veskar::testing::findIcon(page->grab().toImage(), QRect(QPoint(), page->grab().size()), glyph)
        .has_value();
  };
  activate();
  auto* search = in<kit::SearchField>(dialog, "studentSearch");
  search->setFocus();
  QTest::keyClicks(search, "zzz");
  EXPECT_EQ(dialog->listMessage(), QStringLiteral("لا توجد نتائج للبحث"));
  EXPECT_TRUE(shows("search_off", grades::Look::muted()));
  // The other icon must be absent; this also shows that the search for an icon does not simply
  // match whatever is on the page.
  EXPECT_FALSE(shows("info_outline", grades::Look::primary()));
  QTest::mouseClick(in<QToolButton>(dialog, "modeCommittee"), Qt::LeftButton);
  EXPECT_EQ(dialog->listMessage(), QStringLiteral("اختر لجنة لعرض طلابها"));
  EXPECT_TRUE(shows("info_outline", grades::Look::primary()));
}

// The chosen mode segment: its label and its icon both in the colour on the primary fill;
// the other keeps the text colour.
TEST_F(StudentSelectionDialogTest, TheChosenModeSegmentTurnsItsIconWithItsLabel) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // The theme is set before the dialog is opened, so its icons are made in the colours expected
    // below.
    useTheme(dark);
    EnhancedStudentSelectionDialog* dialog = open(1200, 800);
    ASSERT_NE(dialog, nullptr);
    auto* academic = in<QToolButton>(dialog, "modeAcademic");
    auto* committee = in<QToolButton>(dialog, "modeCommittee");
    // The chosen segment as painted holds its icon in the colour on the primary fill.
    const auto paintsIcon = [](QToolButton* segment, const char* icon) {
      const QImage seen = segment->grab().toImage();
      const QPixmap glyph = kit::icon(icon, grades::Look::onPrimary())
                                .pixmap(segment->iconSize(), segment->devicePixelRatioF());
      return veskar::testing::findIcon(seen, seen.rect(), glyph).has_value();
    };
    // The colour of a segment's icon: that of its solid pixels.
    const auto iconColour = [](QToolButton* segment) {
      // Looks at the icon the button holds, where the lambda above looks at what was painted. Edge
      // pixels are partly transparent and their colour is not exact, so only a pixel with alpha
      // 255 is taken.
      const QImage glyph = segment->icon().pixmap(segment->iconSize()).toImage();
      for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
          if (qAlpha(glyph.pixel(x, y)) == 255) return QColor(glyph.pixel(x, y));
      // An icon without a solid pixel gives an invalid colour, which equals none of the look's
      // colours and so fails the check.
      return QColor();
    };
    EXPECT_TRUE(paintsIcon(academic, "school"));
    EXPECT_EQ(iconColour(academic), grades::Look::onPrimary());
    EXPECT_EQ(iconColour(committee), grades::Look::text());
    QTest::mouseClick(committee, Qt::LeftButton);
    settle(window_.get());
    EXPECT_TRUE(paintsIcon(committee, "meeting_room"));
    EXPECT_EQ(iconColour(committee), grades::Look::onPrimary());
    EXPECT_EQ(iconColour(academic), grades::Look::text());
    // Clicked again, the chosen segment stays chosen.
    QTest::mouseClick(committee, Qt::LeftButton);
    // A plain checkable button would turn off at the second click and leave no mode chosen.
    EXPECT_TRUE(committee->isChecked());
    EXPECT_EQ(dialog->model()->mode(), StudentFilterMode::committee);
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

// A node name longer than its field is cut with "…" in the closed field, at the field's
// own room, and whole in the list.
TEST_F(StudentSelectionDialogTest, ALongNodeNameIsCutInTheClosedField) {
  school_->nodes[0].name = veskar::testing::longnames::kSchool; // the stage of the scope below
  school_->halls = {
      {"k1", veskar::testing::longnames::kCommittee, "القاعة الكبرى في الدور الثاني", 20, 0, {}, {}, {}}};
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700), QSize(420, 840)}) {
    SCOPED_TRACE(window.width());
    // The scope c1 picks the long-named stage above it, so the name stands in the closed field
    // without any click.
    EnhancedStudentSelectionDialog* dialog = open(window.width(), window.height(), "c1");
    ASSERT_NE(dialog, nullptr);
    auto* stage = in<kit::ElidedComboBox>(dialog, "tier-0");
    EXPECT_EQ(stage->currentText(), QString(veskar::testing::longnames::kSchool));
    // The shown text may carry marks for its direction. They are taken off first, or the text
    // would not end in the dots looked for.
    const QString shown = kit::withoutBidiControls(stage->shownText());
    // Either form of the dots will do.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)) || shown.endsWith("...")) << shown.toStdString();
    QStyleOptionComboBox option;
    // The style is asked for the part of the box that holds text, without frame and arrow; a name
    // cut to the full width of the widget would run under the arrow.
    option.initFrom(stage);
    option.rect = stage->rect();
    const QRect field =
        stage->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, stage);
    EXPECT_LE(stage->fontMetrics().horizontalAdvance(shown), field.width());
    QTest::mouseClick(in<QToolButton>(dialog, "modeCommittee"), Qt::LeftButton);
    settle(window_.get());
    auto* committee = in<kit::ElidedComboBox>(dialog, "committee");
    committee->setCurrentIndex(0);
    emit committee->activated(0);
    loads_.runAll();
    settle(window_.get());
    // The committee's name may fit at some window widths, and then it need not be cut; the check
    // applies only when the name is wider than the whole field.
    if (committee->fontMetrics().horizontalAdvance(committee->currentText()) > committee->width()) {
      EXPECT_NE(committee->shownText(), committee->currentText());
    }
    EXPECT_LE(committee->width(), dialog->width()) << "the field stays inside the dialog";
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

// Every pick, committee or mode change empties the search: the field and its clear button.
TEST_F(StudentSelectionDialogTest, AChangeOfPickEmptiesTheSearchAndTakesItsClearButton) {
  school_->halls = {{"k1", "لجنة ١", "", 20, 0, {}, {}, {}}};
  school_->seatList = {{"a4", "p4", "k1", 3}};
  // One way of changing what is listed, with a name for the trace when it fails.
  struct Change {
    const char* name;
    std::function<void(EnhancedStudentSelectionDialog*)> run;
  };
  const auto choose = [this](EnhancedStudentSelectionDialog* dialog, const char* name, int entry) {
    auto* combo = in<QComboBox>(dialog, name);
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
    loads_.runAll();
  };
  const std::vector<Change> changes = {
      {"tier", [&](EnhancedStudentSelectionDialog* d) { choose(d, "tier-0", 1); }},
      {"committee",
       [&](EnhancedStudentSelectionDialog* d) {
         // Changing the mode already empties the search, so that alone would hide a fault of the
         // committee pick. A committee is chosen, "1" is typed again, and the second choice has to
         // empty it. That choice is the same entry, so choosing a committee again counts as a pick
         // as well.
         QTest::mouseClick(in<QToolButton>(d, "modeCommittee"), Qt::LeftButton);
         choose(d, "committee", 0);
         auto* search = in<kit::SearchField>(d, "studentSearch");
         search->setFocus();
         QTest::keyClicks(search, "1");
         choose(d, "committee", 0);
       }},
      {"mode",
       [&](EnhancedStudentSelectionDialog* d) {
         QTest::mouseClick(in<QToolButton>(d, "modeCommittee"), Qt::LeftButton);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    EnhancedStudentSelectionDialog* dialog = open(1200, 800);
    ASSERT_NE(dialog, nullptr);
    activate();
    auto* search = in<kit::SearchField>(dialog, "studentSearch");
    search->setFocus();
    QTest::keyClicks(search, "1");
    // Makes sure the button was there to begin with; otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(search->clearAction()->isVisible());
    change.run(dialog);
    settle(window_.get());
    EXPECT_EQ(search->text(), QString());
    EXPECT_FALSE(search->clearAction()->isVisible());
    // The model must forget the search too, or an empty field would stand over a list that is
    // still filtered.
    EXPECT_EQ(dialog->model()->searchText(), QString());
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

// The search and the export folder keep their names above them once they hold text (the
// folder always does).
TEST_F(StudentSelectionDialogTest, TheSearchAndTheFolderAreNamedAboveThem) {
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700), QSize(420, 840)}) {
    SCOPED_TRACE(window.width());
    EnhancedStudentSelectionDialog* dialog = open(window.width(), window.height());
    ASSERT_NE(dialog, nullptr);
    // Only the search needs a text here; the folder field already holds "/exports" from open().
    in<QLineEdit>(dialog, "studentSearch")->setText("أحمد");
    settle(window_.get());
    struct Named {
      const char* field;
      QString name;
    };
    for (const Named& named : {Named{"studentSearch", QStringLiteral("بحث بالاسم أو الرقم")},
                               Named{"exportFolder", QStringLiteral("مجلد التصدير")}}) {
      SCOPED_TRACE(named.field);
      auto* field = in<QLineEdit>(dialog, named.field);
      // A label's object name is its field's name with "Label" added. The temporary bytes live
      // until the call returns, which is long enough for the lookup.
      auto* label = in<QLabel>(dialog, (QString(named.field) + "Label").toUtf8().constData());
      ASSERT_NE(label, nullptr);
      EXPECT_FALSE(field->text().isEmpty());
      EXPECT_TRUE(label->isVisible());
      EXPECT_EQ(label->text(), named.name);
      EXPECT_EQ(field->accessibleName(), named.name);
      // Both boxes are mapped to the dialog, as field and label need not share a parent.
      const QRect labelBox(label->mapTo(dialog, QPoint()), label->size());
      const QRect fieldBox(field->mapTo(dialog, QPoint()), field->size());
      EXPECT_LE(labelBox.bottom(), fieldBox.top()) << "above its field";
      // The dialog reads from right to left, so the start side is the right one; the label may
      // stop up to 8 pixels short of the field's edge.
      EXPECT_GE(labelBox.right(), fieldBox.right() - 8) << "at the field's start side";
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(named.name)) << "whole";
    }
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

// "الكل" is the primary colour as the chosen entry of a tier without a pick: in the
// closed field, and highlighted in the open list; a chosen node reads plain.
TEST_F(StudentSelectionDialogTest, AllKeepsItsColourAsTheChosenEntry) {
  const QColor primary = kit::wordsOf(grades::Look::primary()); // words in it: the shade that reads
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(window.width());
    EnhancedStudentSelectionDialog* dialog = open(window.width(), window.height());
    ASSERT_NE(dialog, nullptr);
    auto* stage = in<kit::ElidedComboBox>(dialog, "tier-0");
    ASSERT_EQ(stage->currentIndex(), 0);
    ASSERT_EQ(stage->currentText(), QStringLiteral("الكل"));
    // Whether the primary colour's solid core stands in `area` of `picture`.
    const auto primaryIn = [&](const QImage& picture, QRect area) {
      area &= picture.rect();
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (veskar::testing::colourDistance(picture.pixelColor(x, y), primary) <= 6) return true;
      return false;
    };
    // Only the text part of the box is searched, so a frame or arrow in the primary colour cannot
    // pass for the words.
    const auto field = [&] {
      QStyleOptionComboBox option;
      option.initFrom(stage);
      option.rect = stage->rect();
      return stage->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                            stage);
    };
    EXPECT_TRUE(primaryIn(stage->grab().toImage(), field()));
    EXPECT_TRUE(stage->shownFont().bold());

    stage->showPopup();
    settle(window_.get());
    QAbstractItemView* list = stage->view();
    ASSERT_TRUE(list->isVisible());
    // The first row is both current and chosen, so it is painted with its highlight, and that must
    // not swallow the colour of the words.
    ASSERT_EQ(list->currentIndex().row(), 0);
    // The primary ink stands in the chosen first row, none in the second.
    const QImage rows = list->viewport()->grab().toImage();
    EXPECT_TRUE(primaryIn(rows, list->visualRect(list->model()->index(0, 0))));
    // The second row is a node, and its lack of the colour shows that the match above comes from
    // "الكل" and not from the list at large.
    EXPECT_FALSE(primaryIn(rows, list->visualRect(list->model()->index(1, 0))));
    stage->hidePopup();
    settle(window_.get());

    // A node chosen: the field reads in the plain text colour.
    stage->setCurrentIndex(1);
    emit stage->activated(1);
    loads_.runAll();
    settle(window_.get());
    // The loads must not have put the field back to "الكل", or the colour check below would look
    // at the wrong entry.
    ASSERT_NE(stage->currentIndex(), 0);
    EXPECT_FALSE(primaryIn(stage->grab().toImage(), field()));
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

} // namespace
