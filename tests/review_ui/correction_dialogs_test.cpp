// The note editor, the student picker and the export columns sheet, as a teacher meets
// them in a window of the usual sizes.
#include "review_fixture.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "review/correction_colors.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/correction_look.h"
#include "review/ui/export_dialogs.h"
#include "review/ui/review_look.h"
#include "review/ui/student_picker_list.h"
#include "review/ui/student_picker_sheet.h"
#include "support/dialog_driver.h"
#include "support/long_names.h"
#include "support/painted_colour.h"
#include "support/reads_alone.h"
#include "support/scanned_papers.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace veskar::review::testing {
namespace {

using namespace veskar::testing::papers;
using veskar::testing::DialogDriver;

constexpr QSize kWindows[] = {{1200, 800}, {1024, 700}};

class CorrectionDialogsTest : public ReviewTest {
protected:
  DialogDriver dialogs() const { return DialogDriver(window()); }
  void closeAll() {
    auto driver = dialogs();
    while (driver.count() > 0) {
      driver.dismiss();
      driver.finishAnimations();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(CorrectionDialogsTest, TheNoteFieldWritesFromTheRightShowsThreeLinesAndTabLeavesIt) {
  for (const QSize size : kWindows) {
    SCOPED_TRACE(size.width());
    window()->resize(size);
    editPaperNote(window(), std::string("راجع"), [](std::optional<std::string>) {});
    settle(window());
    auto* field = find<QPlainTextEdit>("paperNoteField");
    ASSERT_NE(field, nullptr);
    window()->activateWindow();
    for (int round = 0; round < 100 && !field->hasFocus(); ++round)
      QTest::qWait(5);
    ASSERT_TRUE(field->hasFocus());

    // An Arabic note starts at the field's right edge.
    QTextCursor start = field->textCursor();
    start.movePosition(QTextCursor::Start);
    field->setTextCursor(start);
    EXPECT_GT(field->cursorRect().x(), field->viewport()->width() * 3 / 4);

    // Three lines show whole; a fourth scrolls.
    field->setPlainText("سطر أول\nسطر ثان\nسطر ثالث");
    QApplication::processEvents();
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
    field->setPlainText("سطر أول\nسطر ثان\nسطر ثالث\nسطر رابع");
    QApplication::processEvents();
    EXPECT_GT(field->verticalScrollBar()->maximum(), 0);

    // Tab goes on to the buttons and writes nothing.
    field->setPlainText("راجع");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->toPlainText(), "راجع");
    EXPECT_FALSE(field->hasFocus());
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(dialogs().top()->isAncestorOf(focused));
    closeAll();
  }
}

// In the smallest window the dialog keeps the field's frame whole above its buttons,
// with a line of it to write in.
// A note reads in the direction it is typed in, as it does on the review card: typed
// Latin-first, "(علمي)" stays at its end, on the right.
TEST_F(CorrectionDialogsTest, TheNoteFieldReadsANoteAsTyped) {
  window()->resize(1200, 800);
  editPaperNote(window(), std::string("Grade 10 (علمي)"), [](std::optional<std::string>) {});
  settle(window());
  auto* field = find<QPlainTextEdit>("paperNoteField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(veskar::testing::readsAloneFault(field->viewport(), QString::fromUtf8("Grade 10 (علمي)")), "");
  closeAll();
}

TEST_F(CorrectionDialogsTest, TheNoteFieldStaysWholeAboveTheButtonsInTheSmallestWindow) {
  window()->resize(400, 300);
  editPaperNote(window(), std::string("راجع"), [](std::optional<std::string>) {});
  settle(window());
  dialogs().finishAnimations();
  auto* field = find<QPlainTextEdit>("paperNoteField");
  auto* save = find<QPushButton>("paperNoteSave");
  ASSERT_TRUE(field && save);
  const QRect fieldBox(field->mapTo(window(), QPoint(0, 0)), field->size());
  const QRect saveBox(save->mapTo(window(), QPoint(0, 0)), save->size());
  EXPECT_LT(fieldBox.bottom(), saveBox.top()) << "the field's frame ends above the buttons";
  EXPECT_LE(saveBox.bottom(), window()->height());
  EXPECT_GE(field->viewport()->height(), field->fontMetrics().lineSpacing());
  closeAll();
}

// A school's students read by a loader that answers on the next turn of the event loop,
// as the store's does, counting its reads.
struct CountingRoster {
  int reads = 0;
  std::optional<std::vector<model::Student>> answer; // none: the read fails
  SchoolRoster roster() {
    SchoolRoster r;
    r.activeSchoolId = [] { return std::optional<std::string>("school-1"); };
    r.loadAll = [this](const std::string&,
                       std::function<void(std::optional<std::vector<model::Student>>)> done) {
      ++reads;
      QTimer::singleShot(0, [this, done] { done(answer); });
    };
    return r;
  }
};

TEST_F(CorrectionDialogsTest, ThePickerReadsTheSchoolOncePerQueryAndSaysWhenNoOneMatches) {
  const model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
  struct Case {
    const char* what;
    std::optional<std::vector<model::Student>> school;
    int readsAfterTyping;
  };
  const Case cases[] = {
      // A failed read is tried again at the next keystroke, not from its own failure.
      {"failing read", std::nullopt, 2},
      {"read", std::vector<model::Student>{student("S9", "سامي", "900")}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingRoster school;
    school.answer = c.school;
    showStudentPickerSheet(
        window(), {student("S1", "علي", "100")}, paper, {paper}, [](std::optional<model::Student>) {},
        school.roster());
    for (int round = 0; round < 20; ++round)
      QApplication::processEvents();
    EXPECT_EQ(school.reads, 1);
    auto* search = find<QLineEdit>("pickerSearch");
    ASSERT_NE(search, nullptr);
    typeText(search, "ق"); // one keystroke that matches no one
    for (int round = 0; round < 20; ++round)
      QApplication::processEvents();
    EXPECT_EQ(school.reads, c.readsAfterTyping);
    auto* busy = find<QWidget>("pickerBusy");
    EXPECT_TRUE(busy == nullptr || !busy->isVisible()) << "no ring once nothing is being read";
    auto* none = find<QLabel>("pickerEmpty");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "لا يوجد طالب مطابق");
    closeAll();
  }
}

// What the picker lists, as a person reads it: each group's header, and each student's
// name with the line under it.
QStringList pickerLines(QWidget* root) {
  QStringList out;
  StudentPickerList* list = pickerList(root);
  if (!list) return out;
  for (int r = 0; r < list->rows()->rowCount(); ++r) {
    const QModelIndex i = list->rows()->index(r);
    const QString line = kit::withoutBidiControls(i.data(pickerSubtitleRole).toString());
    out << (i.data(pickerStudentIdRole).isNull() ? i.data().toString() : i.data().toString() + " | " + line);
  }
  return out;
}

// A school read at once, as a loader on the next turn of the event loop answers.
SchoolRoster schoolOf(std::vector<model::Student> students) {
  SchoolRoster r;
  r.activeSchoolId = [] { return std::optional<std::string>("school-1"); };
  r.loadAll = [students](const std::string&,
                         std::function<void(std::optional<std::vector<model::Student>>)> done) {
    QTimer::singleShot(0, [students, done] { done(students); });
  };
  return r;
}

// The groups of the picker for the paper being linked: its own student, the unlinked
// candidates, those linked on other papers (by id or by the same academic number) and
// the rest of the school, each counted; a query filters every group.
TEST_F(CorrectionDialogsTest, ThePickerGroupsTheStudentsForThePaper) {
  const std::vector<model::Student> candidates = {
      student("S1", "علي حسن", "100"), student("S2", "بدر سالم", "200"), student("S3", "سالم عمر", "300")};
  const model::Student outside = student("S9", "سامي ناصر", "900");
  std::vector<model::Student> school = candidates;
  school.push_back(outside);
  // On another paper: a student of another id who has S3's academic number.
  model::ScannedPaper other = veskar::testing::papers::paper("b.png", "300");
  other.matchedStudent = student("T1", "طارق يوسف", "300");
  struct Case {
    const char* what;
    std::optional<model::Student> linked; // the paper's own student
    bool otherPaper;
    QString query;
    QStringList lines;
  };
  const QStringList unlinkedThree = {"غير مرتبطين (3)", "علي حسن | 100", "بدر سالم | 200", "سالم عمر | 300"};
  const QStringList outsideOne = {"من خارج نطاق الاختبار (1)", "سامي ناصر | 900"};
  const Case cases[] = {
      {"nobody linked: every candidate, then the rest of the school", std::nullopt, false, "",
       unlinkedThree + outsideOne},
      {"the paper's own student first", candidates[1], false, "",
       QStringList{"الحالي", "بدر سالم | مرتبط بهذه الورقة", "غير مرتبطين (2)", "علي حسن | 100",
                   "سالم عمر | 300"} +
           outsideOne},
      {"a paper linked outside the candidates: its student only out of scope", outside, false, "",
       unlinkedThree + outsideOne},
      {"the same academic number linked on another paper", std::nullopt, true, "",
       QStringList{"غير مرتبطين (2)", "علي حسن | 100", "بدر سالم | 200", "مرتبطون بأوراق أخرى (1)",
                   "سالم عمر | مرتبط بورقة «طارق يوسف»"} +
           outsideOne},
      {"a query filters the groups and their counts", std::nullopt, false, "سال",
       QStringList{"غير مرتبطين (2)", "بدر سالم | 200", "سالم عمر | 300"}},
      {"a name out of scope", std::nullopt, false, "سامي", outsideOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
    paper.matchedStudent = c.linked;
    std::vector<model::ScannedPaper> papers{paper};
    if (c.otherPaper) papers.push_back(other);
    showStudentPickerSheet(
        window(), candidates, paper, papers, [](std::optional<model::Student>) {}, schoolOf(school));
    dialogs().finishAnimations();
    settle(window());
    auto* search = find<QLineEdit>("pickerSearch");
    ASSERT_NE(search, nullptr);
    typeText(search, c.query);
    settle(window());
    EXPECT_EQ(pickerLines(window()), c.lines);
    closeAll();
  }
}

// While typing, the keys stay in the search field; Tab then goes to the list, where the
// arrows move between the students (not the headers) and Return or Space chooses one. A
// student linked on another paper is chosen only once "نقل" confirms the move.
TEST_F(CorrectionDialogsTest, ThePickerChoosesByKeysAndAsksBeforeMovingALink) {
  const std::vector<model::Student> candidates = {student("S1", "علي حسن", "100"),
                                                  student("S2", "بدر سالم", "200")};
  model::ScannedPaper other = veskar::testing::papers::paper("b.png", "200");
  other.matchedStudent = candidates[1];
  const model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
  struct Case {
    const char* what;
    Qt::Key key;
    int downs;    // arrow presses after Tab
    bool confirm; // the answer to "نقل الربط؟", when asked
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"Return on the first student", Qt::Key_Return, 0, false, "S1"},
      {"Space on the second, the move confirmed", Qt::Key_Space, 1, true, "S2"},
      {"the second, the move dismissed", Qt::Key_Return, 1, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<model::Student> result;
    int answers = 0;
    showStudentPickerSheet(
        window(), candidates, paper, {paper, other},
        [&](std::optional<model::Student> s) {
          result = s;
          ++answers;
        },
        SchoolRoster{});
    dialogs().finishAnimations();
    settle(window());
    window()->activateWindow();
    auto* search = find<QLineEdit>("pickerSearch");
    ASSERT_NE(search, nullptr);
    for (int round = 0; round < 100 && !search->hasFocus(); ++round)
      QTest::qWait(5);
    ASSERT_TRUE(search->hasFocus());
    typeText(search, "بد");
    settle(window());
    EXPECT_TRUE(search->hasFocus()) << "the rows changed under the typing";
    EXPECT_EQ(pickerLines(window()).size(), 2);
    search->clear();
    settle(window());
    QTest::keyClick(search, Qt::Key_Tab);
    StudentPickerList* list = pickerList(window());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->hasFocus());
    for (int i = 0; i < c.downs; ++i)
      QTest::keyClick(list, Qt::Key_Down);
    ASSERT_FALSE(list->currentIndex().data(pickerStudentIdRole).isNull()) << "a header took the keys";
    QTest::keyClick(list, c.key);
    settle(window());
    if (c.downs > 0) {
      ASSERT_EQ(dialogs().count(), 2) << "no question before moving the link";
      EXPECT_TRUE(dialogs().text().contains("نقل الربط؟"));
      if (c.confirm)
        ASSERT_TRUE(dialogs().clickText("نقل"));
      else
        dialogs().dismiss();
      dialogs().finishAnimations();
      settle(window());
    }
    if (c.chosen) {
      EXPECT_EQ(answers, 1);
      ASSERT_TRUE(result);
      EXPECT_EQ(result->id, *c.chosen);
    } else {
      EXPECT_EQ(answers, 0) << "the sheet stays open";
      EXPECT_EQ(dialogs().count(), 1);
    }
    closeAll();
  }
}

// Typing a name that matches nobody while the school is still being read shows the ring;
// once read, "لا يوجد طالب مطابق".
TEST_F(CorrectionDialogsTest, ThePickerShowsTheRingWhileTheSchoolIsRead) {
  std::function<void(std::optional<std::vector<model::Student>>)> answer;
  SchoolRoster slow;
  slow.activeSchoolId = [] { return std::optional<std::string>("school-1"); };
  slow.loadAll = [&](const std::string&,
                     std::function<void(std::optional<std::vector<model::Student>>)> done) {
    answer = std::move(done);
  };
  const model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
  showStudentPickerSheet(window(), {student("S1", "علي", "100")}, paper, {paper}, {}, slow);
  dialogs().finishAnimations();
  typeText(find<QLineEdit>("pickerSearch"), "ق");
  settle(window());
  ASSERT_NE(find<QWidget>("pickerBusy"), nullptr);
  EXPECT_TRUE(find<QWidget>("pickerBusy")->isVisible());
  EXPECT_FALSE(find<QLabel>("pickerEmpty")->isVisible());
  ASSERT_TRUE(answer);
  answer(std::vector<model::Student>{student("S9", "سامي", "900")});
  settle(window());
  EXPECT_FALSE(find<QWidget>("pickerBusy")->isVisible());
  EXPECT_TRUE(find<QLabel>("pickerEmpty")->isVisible());
  closeAll();
}

// A row is as tall as its name and line at the width the list lays it out at: a long
// name wraps inside its row, with no gap left under it, at either window size.
TEST_F(CorrectionDialogsTest, APickerRowIsAsTallAsItsLines) {
  const model::Student longName = student("S1", veskar::testing::longnames::kStudent, "100");
  model::ScannedPaper other = veskar::testing::papers::paper("b.png", "100");
  other.matchedStudent = longName;
  const model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700), QSize(400, 300)}) {
    SCOPED_TRACE(size.width());
    window()->resize(size);
    showStudentPickerSheet(
        window(), {longName, student("S2", "بدر سالم", "200")}, paper, {paper, other},
        [](std::optional<model::Student>) {}, SchoolRoster{});
    dialogs().finishAnimations();
    settle(window());
    StudentPickerList* list = pickerList(window());
    ASSERT_NE(list, nullptr);
    auto* delegate = qobject_cast<StudentPickerDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QFontMetrics name(reviewFont(14, QFont::DemiBold));
    for (int r = 0; r < list->rows()->rowCount(); ++r) {
      const QModelIndex index = list->rows()->index(r);
      if (index.data(pickerStudentIdRole).isNull()) continue;
      SCOPED_TRACE(index.data().toString().toStdString());
      const QRect row = list->visualRect(index);
      const auto parts = delegate->partsOf(index, row, list->layoutDirection());
      EXPECT_EQ(row.height(), parts.height) << "measured at another width";
      EXPECT_LE(parts.subtitle.bottom(), row.bottom());
      EXPECT_EQ(parts.name.height(), name.boundingRect(parts.name, Qt::AlignRight | Qt::TextWordWrap,
                                                       kit::userRun(index.data().toString()))
                                         .height());
    }
    closeAll();
  }
  window()->resize(1000, 700);
}

// In the smallest window the sheet opens with its first student whole under the search
// field, in the list's view.
TEST_F(CorrectionDialogsTest, ThePickerOpensWithAStudentInViewInTheSmallestWindow) {
  window()->resize(400, 300);
  const model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
  showStudentPickerSheet(window(), {student("S1", "علي حسن", "100"), student("S2", "بدر سالم", "200")}, paper,
                         {paper}, {}, SchoolRoster{});
  dialogs().finishAnimations();
  settle(window());
  StudentPickerList* list = pickerList(window());
  ASSERT_NE(list, nullptr);
  const QRect first = list->visualRect(list->rows()->index(list->rows()->rowOfStudent("S1")));
  EXPECT_TRUE(list->viewport()->rect().contains(first))
      << "the first student is cut: " << first.top() << "-" << first.bottom() << " in "
      << list->viewport()->height();
  const QRect shown(list->viewport()->mapTo(window(), QPoint(0, 0)), list->viewport()->size());
  EXPECT_TRUE(window()->rect().contains(shown));
  closeAll();
  window()->resize(1000, 700);
}

// The current student's check is the signal green itself; the line beside it takes the
// shade of that green that reads as text, in either theme.
TEST_F(CorrectionDialogsTest, TheCurrentStudentsCheckIsTheSignalGreen) {
  const model::Student linked = student("S1", "علي", "100");
  model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "100");
  paper.matchedStudent = linked;
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    showStudentPickerSheet(window(), {linked}, paper, {paper}, [](std::optional<model::Student>) {});
    dialogs().finishAnimations();
    settle(window());
    StudentPickerList* list = pickerList(window());
    ASSERT_NE(list, nullptr);
    const QModelIndex row = list->rows()->index(list->rows()->rowOfStudent("S1"));
    EXPECT_EQ(row.data(pickerSubtitleRole).toString(), "مرتبط بهذه الورقة");
    auto* delegate = qobject_cast<StudentPickerDelegate*>(list->itemDelegate());
    const auto parts = delegate->partsOf(row, list->visualRect(row), list->layoutDirection());
    const QImage seen = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool green = false;
    for (int y = parts.icon.top(); y <= parts.icon.bottom(); ++y)
      for (int x = parts.icon.left(); x <= parts.icon.right(); ++x)
        green = green || veskar::testing::colourDistance(seen.pixelColor(x, y), qc(colors::success)) <= 6;
    EXPECT_TRUE(green) << "the check is not the signal green";
    bool words = false;
    for (int y = parts.subtitle.top(); y <= parts.subtitle.bottom(); ++y)
      for (int x = parts.subtitle.left(); x <= parts.subtitle.right(); ++x)
        words =
            words || veskar::testing::colourDistance(seen.pixelColor(x, y), Tone::of(colors::success)) <= 6;
    EXPECT_TRUE(words) << "the line is not in the green's text shade";
    closeAll();
  }
  useTheme(false);
}

TEST_F(CorrectionDialogsTest, TheColumnsSheetHasRounderCorners) {
  // Along the panel's diagonal from its top corner the first pixel of the sheet lies at
  // r (1 - 1/sqrt 2): about 7 for 24 px corners, 6 for 20.
  for (const QSize size : kWindows) {
    SCOPED_TRACE(size.width());
    window()->resize(size);
    kit::AppDialogRoute* route = showExportColumnsSheet(window(), [](auto) {});
    ASSERT_NE(route, nullptr);
    dialogs().finishAnimations();
    settle(window());
    auto* panel = route->findChild<QFrame*>("appSheetPanel");
    ASSERT_NE(panel, nullptr);
    const QImage image = window()->grab().toImage();
    const QPoint corner = panel->mapTo(window(), QPoint(0, 0));
    const QColor surface = panel->palette().color(QPalette::Window);
    int first = -1;
    for (int t = 0; t < 16 && first < 0; ++t) {
      const QColor seen = image.pixelColor(corner + QPoint(t, t));
      if (std::abs(seen.red() - surface.red()) + std::abs(seen.green() - surface.green()) +
              std::abs(seen.blue() - surface.blue()) <
          24)
        first = t;
    }
    EXPECT_GE(first, 7);
    EXPECT_LE(first, 8);
    closeAll();
  }
}

} // namespace
} // namespace veskar::review::testing
