// The students tree, its search and sort bar, the status badges and the exams sheet,
// driven through the students page over the fixture school.
#include "students_page_fixture.h"

#include "kit/ui/font_icon.h"
#include "kit/ui/tag_chip.h"
#include "model/scoring/scoring_result.h"
#include "students/ui/student_status_views.h"
#include "students/ui/students_search_sort_bar.h"
#include "support/dialog_driver.h"
#include "support/drawn_text_runs.h"
#include "support/icon_search.h"
#include "support/long_names.h"

#include <functional>

#include <QAccessible>
#include <QHelpEvent>
#include <QToolTip>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace veskar::students {
namespace {

using testing::settle;

using testing::fixtureId;
using testing::kFixtureSchoolId;
using TreeTest = testing::StudentsPageTest;

// Builds a paper matched to one student. Without a score the scoring stays unset, which stands for
// a paper not yet marked, and max goes unused. The percentage is taken from the caller and not
// worked out, 0 if left out; passing starts at half, so 10 of 20 passes.
model::SavedScannedPaper paper(const std::string& student, std::optional<double> score, double max,
                               std::optional<double> percentage, bool absent = false) {
  model::SavedScannedPaper p;
  p.fileName = "p.jpg";
  p.matchedStudentId = student;
  if (score) {
    model::ScoringResult r;
    r.totalScore = *score;
    r.maxPossibleScore = max;
    r.percentage = percentage.value_or(0);
    r.passed = *score >= max / 2;
    p.scoring.emplace(std::move(r));
  }
  if (absent) p.manualAbsent = true;
  return p;
}

// The session takes the exam's id as its own, and its time is fixed so that nothing depends on the
// clock.
model::SavedScanSession session(const std::string& examId, std::vector<model::SavedScannedPaper> papers) {
  model::SavedScanSession s;
  s.id = examId;
  s.examId = examId;
  s.updatedAt = DateTime::fromEpochMilliseconds(1'700'000'000'000LL);
  s.papers = std::move(papers);
  return s;
}

TEST_F(TreeTest, ACollapsedClassCountsAllItsStudentsAndTwoQuickTapsRedrawOnce) {
  open();
  EXPECT_EQ(texts(TreeRowKind::node), QStringList{"المرحلة الابتدائية"});
  tapRow(rowOf("المرحلة الابتدائية"));
  // The tap is taken but the rows are still the old ones. Tests therefore call redraw after a tap
  // before they look for a row it reveals.
  EXPECT_EQ(texts(TreeRowKind::node), QStringList{"المرحلة الابتدائية"}) << "the redraw waits 100 ms";
  redraw();
  EXPECT_EQ(texts(TreeRowKind::node),
            (QStringList{"المرحلة الابتدائية", "الصف الأول", "الصف الثاني", "منازل"}));
  // Three taps within the wait open, close and open the grade. The revision may rise by one only,
  // and the odd number leaves the grade open, so its classes can be read below.
  const long long before = controller()->revision();
  tapRow(rowOf("الصف الأول"));
  tapRow(rowOf("الصف الأول"));
  tapRow(rowOf("الصف الأول"));
  redraw();
  EXPECT_EQ(controller()->revision(), before + 1);
  // The chip counts what belongs to the class and not what is on screen: six students, while no
  // student row is shown.
  EXPECT_EQ(tree()->countChipText(rowOf("أ")), "6") << "all students of a collapsed class";
  EXPECT_EQ(tree()->countChipText(rowOf("الصف الأول")), "2") << "a grade counts its classes";
  EXPECT_TRUE(texts(TreeRowKind::student).isEmpty());
}

TEST_F(TreeTest, SearchingOpensEverythingAndClearingRestoresTheStoredExpansion) {
  open();
  // Adds an empty class, so that the search has a class without a match and clearing it has one
  // without students.
  controller()->addNode("ج", fixtureId("grade1"), 0);
  tapRow(rowOf("المرحلة الابتدائية"));
  redraw();
  auto* field = find<QLineEdit>("studentsSearchField");
  // The query is typed without the hamza and must still find "أحمد", so spelling variants of the
  // letter are treated alike.
  testing::typeText(field, "احمد");
  settle(window_.get());
  EXPECT_EQ(page->query(), "احمد");
  // One stage, three grades and five classes: three in the first grade with the new one, one in
  // each of the others.
  EXPECT_EQ(texts(TreeRowKind::node).size(), 9) << "every node is open";
  // "سارة أحمد" comes twice because two students have that name.
  EXPECT_EQ(texts(TreeRowKind::student),
            (QStringList{"أحمد محمد علي", "أحمد محمد", "سارة أحمد", "سارة أحمد"}));
  EXPECT_TRUE(texts(TreeRowKind::emptyClass).contains("لا نتائج مطابقة للبحث"));
  // A tap while searching changes only the stored expansion.
  tapRow(rowOf("الصف الثاني"));
  // The tap does change the stored state of the second grade, but with the search in force the
  // nine nodes stay in view. The change shows once the search is cleared.
  redraw();
  EXPECT_EQ(texts(TreeRowKind::node).size(), 9);
  QToolButton* clear = testing::buttonOf(page->findChild<StudentsSearchSortBar*>()->clearAction());
  ASSERT_TRUE(clear && clear->isVisible());
  QTest::mouseClick(clear, Qt::LeftButton);
  settle(window_.get());
  EXPECT_FALSE(clear->isVisible());
  // Stored: the stage and the second grade tapped, the first grade opened by adding to it.
  EXPECT_EQ(texts(TreeRowKind::node),
            (QStringList{"المرحلة الابتدائية", "الصف الأول", "أ", "ب", "ج", "الصف الثاني", "أ", "منازل"}));
  // An empty class has a message of its own, different from the one a search without a match puts
  // in the same place.
  tapRow(rowOf("ج"));
  redraw();
  EXPECT_EQ(texts(TreeRowKind::emptyClass), QStringList{"لا يوجد طلاب في هذا الفصل"});
  // A query of spaces is no search.
  testing::typeText(field, "   ");
  settle(window_.get());
  // No student shows, because the one class open is the empty one; had the spaces counted as a
  // search, every class would be open.
  EXPECT_TRUE(texts(TreeRowKind::student).isEmpty());
}

TEST_F(TreeTest, RowActionsFollowTheTierAndThePositionAmongSiblings) {
  open();
  expandAll();
  // The labels are read from the row's action list, so order and number are checked together, with
  // the isolation marks round tier names removed.
  auto labels = [&](const QString& name) {
    QStringList out;
    for (const auto& a : tree()->nodeActions(tree()->rows()[static_cast<std::size_t>(rowOf(name))]))
      out << kit::withoutBidiControls(a.label);
    return out;
  };
  // The single stage has no sibling, so neither move is offered. Among the three grades below, the
  // first can only go down, the middle one both ways and the last only up.
  EXPECT_EQ(labels("المرحلة الابتدائية"), (QStringList{"إضافة صف", "تعديل مرحلة", "حذف مرحلة"}));
  EXPECT_EQ(labels("الصف الأول"), (QStringList{"إضافة فصل", "نقل لأسفل", "تعديل صف", "حذف صف"}));
  EXPECT_EQ(labels("الصف الثاني"),
            (QStringList{"إضافة فصل", "نقل لأعلى", "نقل لأسفل", "تعديل صف", "حذف صف"}));
  // The grade and its class share this name; the row found is the grade, which comes first and can
  // take a class.
  EXPECT_EQ(labels("منازل"), (QStringList{"إضافة فصل", "نقل لأعلى", "تعديل صف", "حذف صف"}));
  // A leaf takes students instead of nodes, so adding, importing and exporting them replace the
  // action that adds a child.
  EXPECT_EQ(labels("ب"), (QStringList{"إضافة طالب", "استيراد الطلاب", "تصدير الطلاب", "نقل لأعلى",
                                      "تعديل فصل", "حذف فصل"}));
  // "نقل لأسفل" on the first grade, pressed on its row.
  const int first = rowOf("الصف الأول");
  // Index 1 in the first grade's labels above is the move down, after the action that adds a
  // class.
  clickAt(tree()->nodeActionRect(first, 1).center());
  redraw();
  // The order is read from the store, so the move has to be written and not only shown. The
  // siblings are numbered 0, 1 and 2 after the swap.
  std::map<std::string, std::int64_t> order;
  for (const auto& n : storedNodes())
    order[n.id] = n.sortOrder;
  EXPECT_EQ(order[fixtureId("grade2")], 0);
  EXPECT_EQ(order[fixtureId("grade1")], 1);
  EXPECT_EQ(order[fixtureId("home")], 2);
  EXPECT_LT(rowOf("الصف الثاني"), rowOf("الصف الأول"));
  // Compact: one button opens the actions as a sheet.
  resizeWindow(700, 700);
  settle(window_.get());
  // In the compact form index 0 is the single button that opens the sheet. The first grade now
  // stands in the middle, so its sheet offers both moves, unlike its labels before.
  clickAt(tree()->nodeActionRect(rowOf("الصف الأول"), 0).center());
  QStringList entries;
  for (auto* b : window_->findChildren<QPushButton*>("treeActionEntry"))
    entries << kit::withoutBidiControls(b->text());
  EXPECT_EQ(entries, (QStringList{"إضافة فصل", "نقل لأعلى", "نقل لأسفل", "تعديل صف", "حذف صف"}));
}

TEST_F(TreeTest, StudentRowsShowTheirExamsAndStatusAndTheSheetListsThem) {
  // Covers the kinds of result: st01 has a partial mark and a paper without one, st02 was absent,
  // st03 has the full mark. They are set before the page is opened.
  results->stored = {
      session("E1",
              {paper(fixtureId("st01"), 17.5, 20, 87.5), paper(fixtureId("st02"), std::nullopt, 20, {}, true),
               paper(fixtureId("st03"), 20, 20, 100)}),
      session("E2", {paper(fixtureId("st01"), std::nullopt, 20, {})}),
  };
  open();
  expandAll();
  const QPalette palette = window_->palette();
  auto summaryOf = [&](const char* id) { return controller()->resultsFor(fixtureId(id)); };
  // The unmarked paper does not decide the status: the 17.5 of 20 does, being less than the full
  // mark.
  EXPECT_EQ(statusMarkOf(summaryOf("st01"), palette)->label, "مكمل");
  EXPECT_EQ(statusMarkOf(summaryOf("st03"), palette)->label, "مكتمل");
  EXPECT_FALSE(statusMarkOf(summaryOf("st02"), palette)) << "absent only: no status";
  EXPECT_FALSE(tree()->examCountRect(rowOf("أحمد محمد")).isEmpty()) << "but an exam count";
  // A student without a paper has no exam chip at all; an empty rectangle is how the tree tells
  // that a part is not drawn.
  EXPECT_TRUE(tree()->examCountRect(rowOf("سارة أحمد")).isEmpty());
  EXPECT_EQ(summaryOf("st03").examCount(), 1u);
  clickAt(tree()->examCountRect(rowOf("أحمد محمد علي")).center());
  QStringList chips;
  for (auto* chip : window_->findChildren<kit::TagChip*>("examResultScore"))
    chips << chip->label()->text();
  // 87.5 is rounded up to 88. The score sits in a left-to-right isolate so that "17.5 / 20" is not
  // turned round in the Arabic line.
  EXPECT_TRUE(chips.contains(QString::fromUtf8("\u206617.5 / 20\u2069  (88٪)")))
      << chips.join('|').toStdString();
  EXPECT_TRUE(chips.contains("لم تُرصد درجة"));
  // Two exams take the Arabic dual and no digit. Both papers count, also the one without a mark.
  EXPECT_EQ(find<QLabel>("studentExamsLine")->text(), "أدّى هذا الطالب امتحانين. الدرجات مأخوذة من التصحيح.");
  ASSERT_NE(find("studentStatusLegend"), nullptr) << "the legend once results are loaded";
}

// A double click where one click opens a dialog or a sheet (a student's row, its exam
// count, its actions button): the first click opens it and the second, landing on the
// barrier or on the panel under the pointer, leaves it open. A click on the barrier a
// moment later still closes it.
TEST_F(TreeTest, ADoubleClickOpensWhatOneClickOpensAndLeavesItOpen) {
  results->stored = {session("E1", {paper(fixtureId("st01"), 17.5, 20, 87.5)})};
  open();
  activate();
  expandAll();
  struct Case {
    const char* what;
    std::function<QRect(int row)> place;
    const char* opens; // an object of the dialog or sheet
  };
  // The places are functions of the row because the rectangles move with the width and are asked
  // for again in each round.
  const std::vector<Case> cases = {
      {"the row", [&](int row) { return tree()->rowRect(row); }, "studentNameField"},
      {"the exam count", [&](int row) { return tree()->examCountRect(row); }, "studentExamsSheet"},
      {"the actions button", [&](int row) { return tree()->studentActionsRect(row); }, "treeActionsSheet"},
  };
  for (const int width : {1200, 420}) {
    resizeWindow(width, 800);
    settle(window_.get());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
      const int row = rowOf("أحمد محمد علي");
      // The row is scrolled into view first, since a click outside the visible list would not
      // reach it.
      tree()->list()->scrollTo(tree()->list()->model()->index(row, 0));
      settle(window_.get());
      const QRect place = c.place(row);
      ASSERT_FALSE(place.isEmpty());
      const QPoint at = tree()->list()->viewport()->mapTo(window_.get(), place.center());
      // Sent to the window and not to the list, so each click goes to whatever lies under the
      // pointer at that moment. The second one therefore meets the dialog the first one opened.
      QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, at);
      settle(window_.get());
      // Exactly one route: none would mean that the second click closed it, two that it opened
      // another.
      ASSERT_EQ(routes().size(), 1u);
      EXPECT_NE(find(c.opens), nullptr);
      // A point at the window's corner, outside the panel. The animation is run to its end
      // afterwards, so that the route is gone before the next case.
      QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
      veskar::testing::DialogDriver(window_.get()).finishAnimations();
      settle(window_.get());
      EXPECT_TRUE(routes().empty()) << "a click on the barrier closes it";
    }
  }
}

// The badges of a student row as the teacher sees them: the exam count led by its
// assignment icon, and the status chip beside it explaining itself when pointed at.
TEST_F(TreeTest, TheExamCountCarriesItsIconAndTheStatusBadgeItsTooltip) {
  results->stored = {
      session("E1", {paper(fixtureId("st01"), 17.5, 20, 87.5), paper(fixtureId("st03"), 20, 20, 100)})};
  open();
  expandAll();
  QWidget* viewport = tree()->list()->viewport();
  const QImage picture = viewport->grab().toImage();
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  // Sends the tooltip event straight to the viewport, without waiting for the pointer to rest. The
  // old tooltip is hidden first, so a point without one gives an empty string and not the text
  // from before.
  const auto tooltipAt = [&](const QPoint& pos) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  struct Case {
    const char* student;
    QString tooltip;
  };
  for (const Case& c : {Case{"أحمد محمد علي", "لدى الطالب امتحان واحد أو أكثر بدرجة غير كاملة"},
                        Case{"إبراهيم خالد", "حصل الطالب على الدرجة الكاملة في كل امتحاناته المصححة"}}) {
    SCOPED_TRACE(c.student);
    const int row = rowOf(c.student);
    const QRect count = tree()->examCountRect(row);
    const QRect status = tree()->statusBadgeRect(row);
    ASSERT_FALSE(count.isEmpty());
    ASSERT_FALSE(status.isEmpty());
    // Draws the icon expected and looks for it inside the chip's part of the picture, so size and
    // colour have to match as well as the shape.
    const auto icon = veskar::testing::findIcon(picture, count, kit::icon("assignment", primary, 12));
    ASSERT_TRUE(icon) << "the assignment icon inside the exam-count chip";
    // The page runs from right to left, so the start of the chip is its right half.
    EXPECT_GT(icon->x(), count.center().x()) << "at the chip's start, the right";
    EXPECT_FALSE(status.intersects(count));
    EXPECT_GT(status.left(), count.right()) << "the status before the count, reading from the right";
    EXPECT_EQ(tooltipAt(status.center()), c.tooltip);
    EXPECT_EQ(tooltipAt(count.center()), "عدد الامتحانات التي أدّاها الطالب — اضغط لعرضها ودرجاتها");
  }
  EXPECT_TRUE(tree()->statusBadgeRect(rowOf("أحمد محمد")).isEmpty()) << "no scored result: no badge";
  // The tooltip is a window shared by the application and would otherwise stay on into the next
  // test.
  QToolTip::hideText();
}

// Below 800 pixels the class's column header folds into one line led by a person icon.
TEST_F(TreeTest, TheCompactClassHeaderLeadsWithAPersonIcon) {
  resizeWindow(700, 700);
  open();
  expandAll();
  const auto& rows = tree()->rows();
  // Finds the first class header; its distance from the beginning of the rows is the row number
  // that rowRect takes.
  const auto header = std::find_if(rows.begin(), rows.end(),
                                   [](const TreeRow& r) { return r.kind == TreeRowKind::classHeader; });
  ASSERT_NE(header, rows.end());
  EXPECT_EQ(header->text, "رقم الوزارة");
  const QRect r = tree()->rowRect(static_cast<int>(header - rows.begin()));
  const QImage picture = tree()->list()->viewport()->grab().toImage();
  const auto icon = veskar::testing::findIcon(picture, r, kit::icon("person_outline", header->color, 14));
  ASSERT_TRUE(icon) << "the person icon in the class colour";
  // Within 40 pixels of the right edge, where an Arabic line begins.
  EXPECT_GT(icon->x(), r.right() - 40) << "at the header's start, the right";
  // The wide header has columns and no icon.
  resizeWindow(1200, 800);
  settle(window_.get());
  const QRect wide = tree()->rowRect(static_cast<int>(header - rows.begin()));
  EXPECT_FALSE(veskar::testing::findIcon(tree()->list()->viewport()->grab().toImage(), wide,
                                         kit::icon("person_outline", header->color, 14)));
}

// Names, numbers and the number's label typed in Latin letters that end in a sign read in
// their own order on the painted rows, wide and compact, and in the page's toasts, its
// confirmation and the student form's refusal; the Arabic names beside them are drawn as
// before.
TEST_F(TreeTest, TypedNamesAndNumbersReadInTheirOwnOrder) {
  using veskar::testing::drawnInOrder;
  using veskar::testing::drawnRuns;
  using veskar::testing::drawnTexts;
  // The label, the class and the student are changed in the store before the page is opened, so
  // the page reads them as it would read any school.
  model::OrgStructure structure = model::OrgStructure::defaults();
  structure.studentNumberLabel = "ID No.";
  structures.save(kFixtureSchoolId, structure);
  store::OrgNodeRepository nodes(*recordStore.service);
  // Walks a copy of the stored nodes and saves back the one class, so the rest of the fixture
  // stays as it was.
  for (model::OrgNode n : storedNodes())
    if (n.id == fixtureId("class1a")) {
      n.name = "Grade 3.";
      nodes.save(n);
    }
  store::StudentRepository students(*recordStore.service);
  for (model::Student st : storedStudents())
    if (st.id == fixtureId("st01")) {
      st.name = "Mr. Smith Jr.";
      st.academicNumber = "B-12.";
      students.save(st);
    }
  resizeWindow(1200, 900);
  open();
  expandAll();
  // Looks up the toast on screen at each call, because each step below brings its own.
  const auto toastMessage = [] {
    QFrame* toast = kit::AppToast::current();
    return toast ? toast->findChild<kit::LineClampLabel*>("appToastMessage") : nullptr;
  };
  // Reads the text as it was painted and reports the pieces found when a name is broken up. It
  // returns nothing, as ASSERT_NE needs a void function.
  const auto expectWhole = [](QWidget* widget, const QStringList& names) {
    ASSERT_NE(widget, nullptr);
    const auto runs = drawnRuns(widget);
    for (const QString& name : names)
      EXPECT_TRUE(drawnInOrder(runs, name)) << name.toStdString() << " in " << drawnTexts(runs);
  };
  for (const int width : {1200, 700}) {
    SCOPED_TRACE(width);
    resizeWindow(width, 900);
    settle(window_.get());
    // Resizing lays the rows out again, so the student is brought back into view before the list
    // is read.
    tree()->list()->scrollTo(tree()->list()->model()->index(rowOf("Mr. Smith Jr."), 0));
    settle(window_.get());
    expectWhole(tree()->list()->viewport(), {"Grade 3.", "ID No.", "Mr. Smith Jr.", "B-12.", "أحمد محمد"});
  }

  const model::Student smith = controller()->studentsOf(fixtureId("class1a")).front();
  ASSERT_EQ(smith.name, "Mr. Smith Jr.");
  // The number belongs to the renamed student, so adding is refused, and the toast names him
  // within an Arabic sentence.
  EXPECT_FALSE(controller()->addStudent("سلمى", std::string("B-12."), false, fixtureId("class1b")));
  expectWhole(toastMessage(), {"Mr. Smith Jr."});
  EXPECT_EQ(toast(), "رقم الطالب موجود مسبقًا: Mr. Smith Jr.");

  page->addStudent(*controller()->nodeById(fixtureId("class1b")));
  settle(window_.get());
  find<QLineEdit>("studentNameField")->setText("سلمى");
  // The same clash, now through the form: its refusal must draw the Latin name in the same way as
  // the controller's.
  find<QLineEdit>("studentNumberField")->setText("B-12.");
  QTest::mouseClick(find<QPushButton>("studentFormSave"), Qt::LeftButton);
  settle(window_.get());
  expectWhole(toastMessage(), {"Mr. Smith Jr."});
  // Both fields are emptied before Escape, so the form is left with nothing typed in it.
  find<QLineEdit>("studentNameField")->clear();
  find<QLineEdit>("studentNumberField")->clear();
  escape();

  page->deleteStudent(*controller()->nodeById(fixtureId("class1a")), smith);
  settle(window_.get());
  expectWhole(find("confirmDialogMessage"), {"Mr. Smith Jr."});
  EXPECT_EQ(confirmationMessage(), "هل تريد حذف الطالب \"Mr. Smith Jr.\"؟");
  answer(false);

  // This toast puts a Latin and an Arabic name into one sentence, so each has to keep its own
  // direction beside the other.
  controller()->moveStudent(smith, fixtureId("class1b"));
  settle(window_.get());
  expectWhole(toastMessage(), {"Mr. Smith Jr.", "ب"});
  EXPECT_EQ(toast(), "تم نقل \"Mr. Smith Jr.\" إلى \"ب\"");
}

// Assistive technology reads the tree as a tree whose node items say whether they are open.
TEST_F(TreeTest, NodeRowsTellAccessibilityWhetherTheyAreExpanded) {
  open();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tree()->list());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::Tree);
  // Searches the children by name at each call. The rows are made again when a node opens, so an
  // item found before that is looked up anew.
  const auto item = [&](const QString& name) -> QAccessibleInterface* {
    for (int i = 0; i < list->childCount(); ++i)
      if (QAccessibleInterface* child = list->child(i); child && child->text(QAccessible::Name) == name)
        return child;
    return nullptr;
  };
  QAccessibleInterface* stage = item("المرحلة الابتدائية");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->role(), QAccessible::TreeItem);
  EXPECT_EQ(list->indexOfChild(stage), 0);
  // The links have to agree in both directions: the list finds the item at index 0, and the item
  // names the list as its parent.
  EXPECT_EQ(stage->parent(), list);
  EXPECT_TRUE(stage->state().expandable);
  EXPECT_FALSE(stage->state().expanded);
  EXPECT_TRUE(stage->state().collapsed);
  EXPECT_EQ(list->childCount(), 1) << "only the rows shown";
  tapRow(rowOf("المرحلة الابتدائية"));
  redraw();
  stage = item("المرحلة الابتدائية");
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->state().expanded);
  EXPECT_FALSE(stage->state().collapsed);
  EXPECT_EQ(list->childCount(), 4) << "the stage and its three grades; dividers are not read";
  QAccessibleInterface* grade = item("الصف الأول");
  ASSERT_NE(grade, nullptr);
  EXPECT_FALSE(grade->state().expanded);
  // The description carries the number on the count chip, two classes, which would otherwise be
  // for the eye alone.
  EXPECT_EQ(grade->text(QAccessible::Description), "2");
  const QRect r = tree()->rowRect(rowOf("الصف الأول"));
  // Accessibility works in screen coordinates, so the row's rectangle is moved by the viewport's
  // place on the screen. Asking the list for the item at its centre must lead back to the same
  // item.
  EXPECT_EQ(grade->rect(), QRect(tree()->list()->viewport()->mapToGlobal(r.topLeft()), r.size()));
  EXPECT_EQ(list->childAt(grade->rect().center().x(), grade->rect().center().y()), grade);
  // While searching every node reads as open, as it is shown.
  testing::typeText(find<QLineEdit>("studentsSearchField"), "احمد");
  settle(window_.get());
  QAccessibleInterface* student = item("أحمد محمد علي");
  ASSERT_NE(student, nullptr);
  EXPECT_FALSE(student->state().expandable);
  // The grade was closed before the search and its stored state is unchanged; what is reported
  // follows what is shown.
  EXPECT_TRUE(item("الصف الأول")->state().expanded);
}

// The cards end 24 pixels above the end of the scrolled view.
TEST_F(TreeTest, TheLastCardLeavesRoomBelowIt) {
  // A low window, so that the open tree is longer than the view and has an end to scroll to.
  resizeWindow(1024, 500);
  open();
  expandAll();
  const auto& rows = tree()->rows();
  ASSERT_GE(rows.size(), 2u);
  // The room is a row of its own after the last card, so it scrolls with the rest.
  EXPECT_EQ(rows.back().kind, TreeRowKind::endSpace);
  EXPECT_TRUE(rows[rows.size() - 2].cardBottom);
  auto* bar = tree()->list()->verticalScrollBar();
  bar->setValue(bar->maximum());
  settle(window_.get());
  const QRect lastCard = tree()->rowRect(static_cast<int>(rows.size()) - 2);
  // bottom() is the last pixel inside the card, hence the 1. In a view 400 pixels high a card
  // ending at 375 leaves 400 - 1 - 375 = 24.
  EXPECT_EQ(tree()->list()->viewport()->height() - 1 - lastCard.bottom(), 24);
}

TEST(StudentStatusViews, ScoreChipsAndFullMarks) {
  const QPalette palette;
  StudentExamResult absent{.absent = true};
  EXPECT_EQ(scorePillOf(absent, palette).text, "غائب");
  // Without a percentage the text ends after the score, and whole numbers are written without
  // decimals.
  StudentExamResult whole{.score = 17, .maxScore = 20};
  EXPECT_EQ(scorePillOf(whole, palette).text, QString::fromUtf8("\u206617 / 20\u2069"));
  StudentExamResult half{.score = 17.5, .maxScore = 20, .percentage = 87.5, .passed = true};
  EXPECT_EQ(scorePillOf(half, palette).text, QString::fromUtf8("\u206617.5 / 20\u2069  (88٪)"));
  EXPECT_EQ(scorePillOf(StudentExamResult{}, palette).text, "لم تُرصد درجة");
  // Short of the full mark by a few hundred-billionths, as sums of fractions can come out. It
  // still has to count as full.
  EXPECT_EQ(statusMarkOf(StudentResultsSummary({StudentExamResult{.score = 19.99999999995, .maxScore = 20}}),
                         palette)
                ->label,
            "مكتمل");
  // Here the score equals the maximum as well, but an exam worth nothing must not count as a full
  // mark.
  EXPECT_EQ(
      statusMarkOf(StudentResultsSummary({StudentExamResult{.score = 0, .maxScore = 0}}), palette)->label,
      "مكمل");
}

TEST_F(TreeTest, TheOpenTreeScrollsWithTheKitsThinBar) {
  // Low enough that the open tree does not fit, as the bar is visible only when there is something
  // to scroll.
  resizeWindow(1024, 500);
  open();
  expandAll();
  QScrollBar* bar = tree()->list()->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible()) << "the open tree is taller than the window";
  EXPECT_EQ(bar->width(), 8) << "the kit's thin bar, not the native grey one";
}

TEST_F(TreeTest, AnEmptyExamsSheetSaysSo) {
  model::Student s;
  s.name = "طالب";
  // The sheet is shown directly over the window with an empty summary, so no page has to be opened
  // for it.
  StudentExamsSheet::show(window_.get(), s, StudentResultsSummary());
  settle(window_.get());
  EXPECT_EQ(find<QLabel>("emptyStateTitle")->text(), "لا توجد امتحانات مصححة لهذا الطالب بعد");
}

// A long exam title, course or student name is cut with "…" on its one line: the score
// chips stay whole inside the sheet and nothing scrolls sideways.
TEST_F(TreeTest, LongTitlesInTheExamsSheetKeepTheScoresInView) {
  model::Student s;
  s.name = veskar::testing::longnames::kStudent;
  StudentExamResult long1{veskar::testing::longnames::kExam, veskar::testing::longnames::kSubject};
  long1.score = 17.5;
  long1.maxScore = 20;
  long1.percentage = 87.5;
  long1.passed = true;
  // The title is doubled to be longer than any width tried, and the empty course leaves the line
  // below it without text. Being absent gives the second row a chip of another kind.
  StudentExamResult long2{
      std::string(veskar::testing::longnames::kExam) + " " + veskar::testing::longnames::kExam, ""};
  long2.absent = true;
  const StudentResultsSummary summary({long1, long2});
  for (const int width : {1200, 1024, 420, 360}) {
    SCOPED_TRACE(width);
    resizeWindow(width, 700);
    kit::AppDialogRoute* sheet = StudentExamsSheet::show(window_.get(), s, summary);
    settle(window_.get());
    QWidget* panel = sheet->panel();
    const auto chips = panel->findChildren<kit::TagChip*>("examResultScore");
    ASSERT_EQ(chips.size(), 2);
    for (kit::TagChip* chip : chips) {
      // The chip's rectangle is moved into the panel's coordinates, so that containment can be
      // tested however deep it is nested.
      const QRect box(chip->mapTo(panel, QPoint()), chip->size());
      EXPECT_TRUE(panel->rect().contains(box)) << "a chip at " << box.x() << " in a panel " << panel->width();
      // Lying inside the panel is not enough: a chip squeezed below its size hint would cut off
      // the score.
      EXPECT_GE(chip->width(), chip->sizeHint().width()) << "whole";
    }
    for (auto* scroll : panel->findChildren<QAbstractScrollArea*>())
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    for (auto* line : panel->findChildren<kit::LineClampLabel*>()) {
      if (line->objectName() == "examResultTitle" || line->objectName() == "studentExamsName") {
        EXPECT_EQ(line->shownLines().size(), 1);
        // A text is only required to be cut where it is wider than its line, since the shorter
        // ones may fit in the wide windows.
        if (line->naturalWidth() > line->width()) {
          EXPECT_TRUE(line->isElided()) << line->text().toStdString();
        }
      }
    }
    // The sheet is closed before the next width, so that each round measures a single sheet laid
    // out for its own window.
    sheet->dismiss();
    settle(window_.get());
  }
}

// A student's many results scroll in their list within the sheet, under the name and its
// line: one scroll bar, never the sheet's own round the list's, down to the smallest window.
TEST_F(TreeTest, ManyResultsScrollInTheListUnderTheHeading) {
  model::Student s;
  s.name = "أحمد محمد علي";
  std::vector<StudentExamResult> many;
  // Fourteen results are more than the list can show even in the largest window tried, so its bar
  // has to appear at each size.
  for (int i = 0; i < 14; ++i) {
    StudentExamResult r{"امتحان الوحدة " + std::to_string(i + 1), "الرياضيات"};
    r.score = 15;
    r.maxScore = 20;
    many.push_back(r);
  }
  const StudentResultsSummary summary(many);
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700), QSize(400, 300)}) {
    SCOPED_TRACE(size.width());
    resizeWindow(size.width(), size.height());
    kit::AppDialogRoute* sheet = StudentExamsSheet::show(window_.get(), s, summary);
    settle(window_.get());
    QWidget* panel = sheet->panel();
    auto* outer = panel->findChild<QAbstractScrollArea*>("appDialogScroll");
    auto* list = panel->findChild<QAbstractScrollArea*>("studentExamsList");
    // The outer area is the dialog's own scroller and the inner one the list's. If the sheet let
    // its content grow freely, the outer one would scroll the heading away.
    ASSERT_TRUE(outer && list);
    EXPECT_FALSE(outer->verticalScrollBar()->isVisible());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    // In a window 300 pixels high the list must still keep the height of one row, or no result
    // could be read in full.
    EXPECT_GE(list->viewport()->height(), panel->findChild<QWidget*>("examResultRow")->height())
        << "a whole result in view";
    for (const char* name : {"studentExamsName", "studentExamsLine", "studentExamsList"}) {
      auto* part = panel->findChild<QWidget*>(name);
      EXPECT_TRUE(panel->rect().contains(QRect(part->mapTo(panel, QPoint()), part->size()))) << name;
    }
    sheet->dismiss();
    settle(window_.get());
  }
}

TEST_F(TreeTest, TheSortSheetReportsEveryChoiceAndNumbersSortAsNumbers) {
  open();
  expandAll();
  auto* sortButton = find<QPushButton>("studentsSortButton");
  EXPECT_EQ(sortButton->text(), "الأصلي");
  QTest::mouseClick(sortButton, Qt::LeftButton);
  settle(window_.get());
  // The expression matches the entries by the beginning of their object names and so counts the
  // choices without listing them.
  EXPECT_EQ(window_->findChildren<QAbstractButton*>(QRegularExpression("^sortEntry_")).size(), 6);
  QTest::mouseClick(find<QWidget>("sortEntry_numberAsc"), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(page->sort(), StudentSort::numberAsc);
  EXPECT_EQ(sortButton->text(), "الرقم ↑");
  // Compared as text, "10" would come before "2".
  EXPECT_LT(rowOf("إبراهيم خالد"), rowOf("مصطفى حسن")) << "2 before 10";
  // The current value chosen again is reported again.
  int reports = 0;
  StudentsSearchSortBar bar("", {}, StudentSort::nameAsc, [&](StudentSort) { ++reports; });
  // The bar is a local with the window as parent. It is destroyed at the end of the test, before
  // the window, and takes itself out of the window's children.
  bar.setParent(window_.get());
  bar.show();
  bar.pickSort();
  settle(window_.get());
  // The last match is the entry of the sheet opened just now. The order chosen is the one already
  // in force, and the callback must run all the same.
  QTest::mouseClick(bar.window()->findChildren<QWidget*>("sortEntry_nameAsc").last(), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(reports, 1);
}

// The clear button is one of the field's own symbols: shown only with text, reporting ""
// once, and the typed name ends beside it, never under it, however narrow the bar.
TEST_F(TreeTest, TheClearButtonShowsOnlyWithTextAndNeverCoversIt) {
  QStringList reported;
  StudentsSearchSortBar bar("", [&](const QString& q) { reported << q; }, StudentSort::manual, {});
  bar.setParent(window_.get());
  bar.show();
  activate();
  QToolButton* clear = testing::buttonOf(bar.clearAction());
  ASSERT_NE(clear, nullptr);
  EXPECT_FALSE(clear->isVisibleTo(&bar));
  // Setting the query from outside shows the button but is not reported: the list checked below
  // holds the single "" from the click.
  bar.setQuery("سارة");
  EXPECT_TRUE(clear->isVisibleTo(&bar));
  EXPECT_EQ(bar.field()->text(), "سارة");
  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_EQ(reported, QStringList{""});
  EXPECT_EQ(bar.field()->text(), "");
  EXPECT_FALSE(clear->isVisibleTo(&bar));
  // The long name is wider than the field at both widths, so the text scrolls and the caret stands
  // at its end, the place nearest the button.
  for (const int width : {400, 520}) {
    SCOPED_TRACE(width);
    bar.resize(width, bar.sizeHint().height());
    bar.field()->setFocus();
    testing::typeText(bar.field(), QString::fromUtf8(veskar::testing::longnames::kStudent2));
    settle(window_.get());
    ASSERT_TRUE(clear->isVisible());
    // The caret's rectangle is given in the field's own coordinates, and so is the geometry of the
    // button inside it; the two can be compared directly.
    const QRect caret = bar.field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_FALSE(clear->geometry().intersects(caret))
        << "caret " << caret.x() << "-" << caret.right() << ", clear " << clear->x() << "-"
        << clear->geometry().right();
    // Empties the field, so that the next width starts from no text.
    QTest::mouseClick(clear, Qt::LeftButton);
  }
  EXPECT_EQ(reported.back(), "");
}

// The sort sheet from the keyboard: it opens on the order in force, Tab and the arrows go
// round its six entries without reaching the page behind, and Enter or Space chooses.
TEST_F(TreeTest, TheSortSheetIsChosenFromTheKeyboardAndKeepsTabInside) {
  open();
  activate();
  const auto focused = [] {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  };
  // The key goes to whatever has the focus at that moment, as a real key would, so a focus that
  // slipped out of the sheet shows up in the names checked.
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    settle(window_.get());
  };
  auto* sortButton = find<QPushButton>("studentsSortButton");
  sortButton->setFocus();
  key(Qt::Key_Space);
  ASSERT_NE(topRoute(), nullptr);
  EXPECT_EQ(focused(), "sortEntry_manual");
  QStringList visited;
  // Seven presses for six entries: the sixth comes back to the entry the sheet opened on, and the
  // seventh shows that the round goes on.
  for (int i = 0; i < 7; ++i) {
    key(Qt::Key_Tab);
    visited << focused();
  }
  EXPECT_EQ(visited, (QStringList{"sortEntry_nameAsc", "sortEntry_nameDesc", "sortEntry_numberAsc",
                                  "sortEntry_numberDesc", "sortEntry_incompleteFirst", "sortEntry_manual",
                                  "sortEntry_nameAsc"}));
  // Two steps back from nameAsc: first to manual, the first entry, then round to the last one.
  key(Qt::Key_Backtab);
  key(Qt::Key_Backtab);
  EXPECT_EQ(focused(), "sortEntry_incompleteFirst") << "Shift+Tab goes round backwards";
  // From the last entry, four times down gives manual, nameAsc, nameDesc and numberAsc; once up
  // returns to nameDesc.
  for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
    key(k);
  EXPECT_EQ(focused(), "sortEntry_nameDesc") << "round past the last entry, then one back";
  key(Qt::Key_Down);
  EXPECT_EQ(focused(), "sortEntry_numberAsc");
  key(Qt::Key_Return);
  EXPECT_EQ(topRoute(), nullptr);
  EXPECT_EQ(page->sort(), StudentSort::numberAsc);
  EXPECT_EQ(sortButton->text(), "الرقم ↑");
  // Opened again it starts on the order chosen; Space chooses too.
  sortButton->setFocus();
  key(Qt::Key_Space);
  EXPECT_EQ(focused(), "sortEntry_numberAsc");
  // From numberAsc one step down is numberDesc, which Space then chooses and closes the sheet
  // with.
  key(Qt::Key_Down);
  key(Qt::Key_Space);
  EXPECT_EQ(topRoute(), nullptr);
  EXPECT_EQ(page->sort(), StudentSort::numberDesc);
}

TEST_F(TreeTest, AStudentOfADeletedNodeIsNotShown) {
  // Written straight into the box, because the node it names does not exist in the school.
  auto box = recordStore.service->ensureBoxOpen("students");
  model::Student lost;
  lost.id = fixtureId("lost");
  lost.nodeId = fixtureId("gone");
  lost.name = "طالب بلا فصل";
  box->put(lost.id, lost.toJson());
  open();
  expandAll();
  // The query matches the student's name and opens every node, so the row would be in view if the
  // tree had kept the student. rowOf gives -1 for a text it does not find.
  testing::typeText(find<QLineEdit>("studentsSearchField"), "طالب");
  settle(window_.get());
  EXPECT_EQ(rowOf("طالب بلا فصل"), -1);
}

TEST_F(TreeTest, ThreeThousandStudentsOpenQuicklyAndPaintOnlyVisibleRows) {
  auto box = recordStore.service->ensureBoxOpen("students");
  store::Box::Entries entries;
  for (int i = 0; i < 3000; ++i) {
    model::Student s;
    s.id = fixtureId("bulk" + std::to_string(i));
    s.nodeId = fixtureId("class2a");
    s.name = "طالب " + std::to_string(i);
    s.academicNumber = std::to_string(50000 + i);
    // The orders begin at 10, which places the new students behind those the class already has.
    s.sortOrder = 10 + i;
    entries.emplace_back(s.id, s.toJson());
  }
  box->putAll(std::move(entries));
  // Started after the students are written, so the figure covers opening and expanding only. It is
  // printed and not checked, since it depends on the machine.
  QElapsedTimer timer;
  timer.start();
  open();
  // From the top down, as the class shows only when the stage and the grade above it are open as
  // well.
  for (const char* id : {"stage1", "grade2", "class2a"})
    controller()->toggleExpand(fixtureId(id));
  redraw();
  const qint64 openMs = timer.elapsed();
  std::printf("[ figure ] 3000 students: page opened and class expanded in %lld ms\n",
              static_cast<long long>(openMs));
  EXPECT_GT(tree()->rows().size(), 3000u);
  // paintedRows is a running total, so the cost of scrolling is the difference to this value.
  const long long painted = tree()->paintedRows();
  auto* bar = tree()->list()->verticalScrollBar();
  // Five jumps through the whole length, each painted at once. Under 400 rows together is under 80
  // for a jump, while painting the full list would take over 3000 each time.
  for (int step = 1; step <= 5; ++step) {
    bar->setValue(bar->maximum() * step / 5);
    tree()->list()->viewport()->repaint();
  }
  EXPECT_LT(tree()->paintedRows() - painted, 400) << "only visible rows are painted";
}

// The tree by keys alone: one Tab stop whose arrows walk the nodes and students (never a
// divider, a class header or a message), open and close nodes as a tree does, and mark
// the current row; the row stays current when the rows are made again.
TEST_F(TreeTest, TheArrowsWalkOpenAndCloseTheTreeWithAMarkedCurrentRow) {
  open();
  activate();
  QListView* list = tree()->list();
  // Gives the name on the current row, taken from the node or from the student according to its
  // kind, and an empty string when no row is current.
  const auto current = [&] {
    const int row = tree()->currentRow();
    if (row < 0) return QString();
    const TreeRow& r = tree()->rows()[static_cast<std::size_t>(row)];
    return QString::fromStdString(r.kind == TreeRowKind::node ? r.node.name : r.student.name);
  };
  // Each key is followed by the delayed redraw, so the next one finds the rows that opening or
  // closing has made.
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(list, k, modifiers);
    redraw();
  };
  // Taken before the list has the keys, to be compared with the picture after.
  const QImage before = list->viewport()->grab().toImage();
  list->setFocus(Qt::TabFocusReason);
  settle(window_.get());
  ASSERT_EQ(current(), "المرحلة الابتدائية") << "the keys arrive on the first row";
  // The current row is marked while the list has the keys.
  const QRect first = tree()->rowRect(0);
  const QImage marked = list->viewport()->grab().toImage();
  int changed = 0;
  // Counts the pixels of the first row that changed with the focus. More than one row's width of
  // them rules out a mark as small as a single line.
  for (int y = first.top(); y <= first.bottom(); ++y)
    for (int x = first.left(); x <= first.right(); ++x)
      changed += before.pixel(x, y) != marked.pixel(x, y) ? 1 : 0;
  EXPECT_GT(changed, first.width()) << "a ring round the row";

  struct Step {
    Qt::Key key;
    const char* then; // the current row after it
  };
  // Right to left: Left reads onward (opens, then enters), Right back (closes, then up).
  const std::vector<Step> steps = {
      {Qt::Key_Left, "المرحلة الابتدائية"}, // opens it
      {Qt::Key_Left, "الصف الأول"},
      {Qt::Key_Down, "الصف الثاني"}, // past the divider between them
      {Qt::Key_Up, "الصف الأول"},
      {Qt::Key_Space, "الصف الأول"}, // opens it as a click does
      {Qt::Key_Left, "أ"},
      {Qt::Key_Return, "أ"},           // opens the class
      {Qt::Key_Down, "أحمد محمد علي"}, // past the class's column header
      {Qt::Key_Left, "أحمد محمد علي"}, // a student has nothing to open
      {Qt::Key_Right, "أ"},
      {Qt::Key_Right, "أ"}, // closes it
      {Qt::Key_Right, "الصف الأول"},
      {Qt::Key_End, "منازل"},
      {Qt::Key_Down, "منازل"}, // the last row stays
      {Qt::Key_Home, "المرحلة الابتدائية"},
      {Qt::Key_Up, "المرحلة الابتدائية"},
  };
  // The steps are one walk: each starts on the row where the step before ended, so their order
  // cannot be changed.
  for (const Step& step : steps) {
    SCOPED_TRACE(QTest::toString(step.key));
    key(step.key);
    EXPECT_EQ(current(), QString::fromUtf8(step.then));
  }
  testing::saveScreen(shot(), "students-tree-keys.png");
  // What the walk leaves behind: the stage and the grade were opened and not closed again, while
  // the class was opened by Return and closed by the first Right that reached it.
  EXPECT_TRUE(controller()->isExpanded(fixtureId("stage1")));
  EXPECT_TRUE(controller()->isExpanded(fixtureId("grade1")));
  EXPECT_FALSE(controller()->isExpanded(fixtureId("class1a")));
  EXPECT_EQ(QApplication::focusWidget(), list) << "one stop: the arrows never leave the list";

  // Moved among its siblings, the node stays current where it went.
  tree()->list()->setCurrentIndex(list->model()->index(rowOf("الصف الثاني"), 0));
  // The actions of the current row come as a sheet, and the move is chosen there by its text.
  key(Qt::Key_Menu);
  ASSERT_TRUE(veskar::testing::DialogDriver(window_.get()).clickText("نقل لأعلى"));
  redraw();
  // The node has a new row number after the move, so the current row has to follow the node and
  // not the number.
  EXPECT_EQ(current(), "الصف الثاني");
  EXPECT_LT(rowOf("الصف الثاني"), rowOf("الصف الأول"));
}

// What a click runs on a row, its keys run: Space and Return the row's tap, F2 its edit,
// the Menu key and Shift+F10 its actions (a student's exams too), in both arrangements.
TEST_F(TreeTest, EveryRowActionHasItsKey) {
  results->stored = {session("E1", {paper(fixtureId("st01"), 17.5, 20, 87.5)})};
  open();
  activate();
  expandAll();
  QListView* list = tree()->list();
  // The class "أ" is the first of two, so its actions hold the move down and not the move up.
  const QStringList classActions{"إضافة طالب", "استيراد الطلاب", "تصدير الطلاب",
                                 "نقل لأسفل",  "تعديل فصل",      "حذف فصل"};
  // The fourth entry is the exam count and exists only for a student with results; the case
  // without exams expects the first three.
  const QStringList withExams{"تعديل الطالب", "نقل إلى فصل آخر", "حذف الطالب", "امتحان واحد"};
  struct Case {
    const char* row;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* opens;   // an object of the dialog or sheet
    QStringList entries; // a sheet's entries
  };
  const std::vector<Case> cases = {
      {"أحمد محمد علي", Qt::Key_Return, {}, "studentNameField", {}},
      {"أحمد محمد علي", Qt::Key_Space, {}, "studentNameField", {}},
      {"أحمد محمد علي", Qt::Key_F2, {}, "studentNameField", {}},
      {"أ", Qt::Key_F2, {}, "nodeNameField", {}},
      {"أ", Qt::Key_Menu, {}, "treeActionsSheet", classActions},
      {"أ", Qt::Key_F10, Qt::ShiftModifier, "treeActionsSheet", classActions},
      {"أحمد محمد علي", Qt::Key_Menu, {}, "treeActionsSheet", withExams},
      {"أحمد محمد", Qt::Key_F10, Qt::ShiftModifier, "treeActionsSheet", withExams.mid(0, 3)},
  };
  for (const int width : {1200, 420}) {
    resizeWindow(width, 800);
    settle(window_.get());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.row) + " " + QTest::toString(c.key) + " at " + std::to_string(width));
      // Focus and current row are set anew for each case, so that no case depends on where the one
      // before ended.
      list->setFocus(Qt::TabFocusReason);
      list->setCurrentIndex(list->model()->index(rowOf(QString::fromUtf8(c.row)), 0));
      QTest::keyClick(list, c.key, c.modifiers);
      settle(window_.get());
      ASSERT_EQ(routes().size(), 1u);
      EXPECT_NE(find(c.opens), nullptr);
      QStringList entries;
      // Only the sheet on top is searched. Where a form opens there are no such entries, which
      // matches the empty list of those cases.
      for (auto* entry : topRoute()->findChildren<QPushButton*>("treeActionEntry"))
        entries << kit::withoutBidiControls(entry->text());
      EXPECT_EQ(entries, c.entries);
      escape();
      veskar::testing::DialogDriver(window_.get()).finishAnimations();
      settle(window_.get());
      ASSERT_TRUE(routes().empty());
      // Closing has to give the keys back to the list; otherwise the next key would not reach the
      // tree.
      EXPECT_EQ(QApplication::focusWidget(), list) << "the keys come back to the tree";
    }
  }
  // The exams entry opens what the row's badge opens.
  list->setCurrentIndex(list->model()->index(rowOf("أحمد محمد علي"), 0));
  QTest::keyClick(list, Qt::Key_Menu);
  settle(window_.get());
  // The last entry reads "امتحان واحد", the count for the single session stored above.
  ASSERT_TRUE(veskar::testing::DialogDriver(window_.get()).clickText(withExams.back()));
  settle(window_.get());
  EXPECT_NE(find("studentExamsSheet"), nullptr);
}

} // namespace
} // namespace veskar::students
