// The note editor, the student picker and the export columns sheet, as a teacher meets
// them in a window of the usual sizes.
#include "review_fixture.h"

#include "kit/ui/app_dialog.h"
#include "review/correction_colors.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/correction_look.h"
#include "review/ui/export_dialogs.h"
#include "review/ui/student_picker_sheet.h"
#include "support/dialog_driver.h"
#include "support/long_names.h"
#include "support/painted_colour.h"
#include "support/scanned_papers.h"

#include <QLineEdit>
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
    EXPECT_EQ(find<QWidget>("pickerBusy"), nullptr) << "no ring once nothing is being read";
    auto* none = find<QLabel>("pickerEmpty");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "لا يوجد طالب مطابق");
    closeAll();
  }
}

// A row is as tall as its name and line at the width the sheet gives it: a long name on
// one line leaves no gap between the name and the line under it.
TEST_F(CorrectionDialogsTest, APickerRowIsAsTallAsItsLines) {
  const model::Student longName = student("S1", veskar::testing::longnames::kStudent, "100");
  model::ScannedPaper other = veskar::testing::papers::paper("b.png", "100");
  other.matchedStudent = longName;
  const model::ScannedPaper paper = veskar::testing::papers::paper("a.png", "123");
  for (const QSize size : kWindows) {
    SCOPED_TRACE(size.width());
    window()->resize(size);
    showStudentPickerSheet(
        window(), {longName, student("S2", "بدر سالم", "200")}, paper, {paper, other},
        [](std::optional<model::Student>) {}, SchoolRoster{});
    dialogs().finishAnimations();
    settle(window());
    const auto rows = dialogs().top()->panel()->findChildren<QAbstractButton*>("pickerRow");
    ASSERT_EQ(rows.size(), 2);
    for (QAbstractButton* row : rows) {
      SCOPED_TRACE(row->property("studentId").toString().toStdString());
      EXPECT_EQ(row->height(), row->layout()->totalHeightForWidth(row->width()));
      for (QLabel* line : row->findChildren<QLabel*>()) {
        if (line->pixmap().isNull()) {
          EXPECT_EQ(line->height(), line->heightForWidth(line->width()));
        }
      }
    }
    closeAll();
  }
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
    auto* icon = find<QLabel>("pickerRowIcon");
    auto* line = find<QLabel>("pickerRowLine");
    ASSERT_TRUE(icon && line);
    EXPECT_EQ(line->text(), "مرتبط بهذه الورقة");
    EXPECT_EQ(line->palette().color(QPalette::WindowText), Tone::of(colors::success));
    EXPECT_TRUE(veskar::testing::paintsColour(icon, qc(colors::success)));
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
