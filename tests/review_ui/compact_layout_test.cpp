#include "screen_fixture.h"

#include "kit/ui/app_toast.h"
#include "review/ui/compact_results_sheets.h"
#include "review/ui/compact_results_view.h"
#include "review/ui/correction_paper_detail.h"
#include "review/ui/correction_paper_list.h"
#include "review/ui/correction_results_body.h"
#include "review/ui/correction_score_rail.h"
#include "review/ui/correction_status_chip.h"
#include "review/ui/edit_hint.h"
#include "review/ui/failed_view.h"
#include "review/ui/zoom_controls.h"
#include "support/room_check.h"
#include "support/scanned_papers.h"

#include <QBuffer>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <functional>

namespace veskar::review::testing {
namespace {

using veskar::testing::DialogDriver;

// A paper whose straightened page is a plain sheet, so that it is shown zoomable.
veskar::model::ScannedPaper compactLayoutWithPage(veskar::model::ScannedPaper paper) {
  QImage page(310, 438, QImage::Format_RGB32);
  page.fill(Qt::white);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "JPEG", 80);
  paper.detection.processedImageBytes = std::make_shared<const Bytes>(jpeg.begin(), jpeg.end());
  return paper;
}

class CompactLayout : public ScreenTest {
protected:
  CompactResultsView* compactView() const { return screen_->compactView(); }
  QString paperKey() const { return QString::fromStdString(compactView()->inputs().paper.fileName); }
  QWidget* bannerColumn() const { return compactView()->findChild<QWidget*>("compactBanners"); }
  QAbstractButton* header(const char* name) const { return compactView()->findChild<QAbstractButton*>(name); }
  void narrow(int width = 799) {
    window()->resize(width, 700);
    flushDeletes();
  }
};

TEST_F(CompactLayout, PreviousAndNextOnlyWhereTheyLead) {
  veskar::model::ExamCanvasConfig graded = screenContent();
  graded.totalGrade = 20;
  open(args(graded));
  narrow();
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200"), twoAnswers("p3.png", "300")});
  auto* view = compactView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(screen_->topBar()->isVisible());
  EXPECT_FALSE(header("previousPaperButton")->isEnabled());
  EXPECT_TRUE(header("nextPaperButton")->isEnabled());
  EXPECT_EQ(header("positionPill")->text(), positionLabel(0, 3));
  auto* pill = header("positionPill");
  EXPECT_TRUE(drawnLeftOf(pill->text(), pill->font(), pill->layoutDirection(), QChar(0x0661), QChar(0x0663)))
      << "the pill reads ١ / ٣ from the left, not ٣ / ١";
  QTest::mouseClick(header("nextPaperButton"), Qt::LeftButton);
  flushDeletes();
  QTest::mouseClick(header("nextPaperButton"), Qt::LeftButton);
  flushDeletes();
  EXPECT_TRUE(header("previousPaperButton")->isEnabled());
  EXPECT_FALSE(header("nextPaperButton")->isEnabled());
  EXPECT_EQ(paperKey(), "p3.png");
  EXPECT_EQ(bannerColumn(), nullptr); // nothing to warn about
  EXPECT_EQ(compactView()->inputs().banners, nullptr);
}

// "الورقة التالية" pressed by Space brings the next paper in a new view: the keys stay with
// that view's "الورقة التالية", so Space walks the papers one by one; at the last paper the
// button is disabled and the screen keeps the keys (a Space asks nothing, the back button
// does not take them). The same holds for "الورقة السابقة".
TEST_F(CompactLayout, SpaceWalksThePapersWithTheKeysOnTheSameButton) {
  open(args());
  narrow(420);
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200"), twoAnswers("p3.png", "300")});
  struct Step {
    const char* button;
    const char* paper;
    bool keeps; // the button is still enabled there and has the keys
  };
  const std::vector<Step> walk = {{"nextPaperButton", "p2.png", true},
                                  {"nextPaperButton", "p3.png", false},
                                  {"previousPaperButton", "p2.png", true},
                                  {"previousPaperButton", "p1.png", false}};
  // The window's keyboard focus, which it keeps while another window is active.
  for (const Step& step : walk) {
    SCOPED_TRACE(std::string(step.button) + " to " + step.paper);
    // Where the walk turns round, Tab brings the keys to the other button.
    if (window()->focusWidget() != header(step.button)) header(step.button)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window()->focusWidget(), Qt::Key_Space);
    flushDeletes();
    EXPECT_EQ(paperKey(), step.paper);
    ASSERT_NE(window()->focusWidget(), nullptr) << "the keys are kept";
    if (step.keeps) {
      EXPECT_EQ(window()->focusWidget(), header(step.button));
    } else {
      EXPECT_FALSE(header(step.button)->isEnabled());
      EXPECT_EQ(window()->focusWidget(), screen_) << window()->focusWidget()->objectName().toStdString();
      // A Space on the held keys does nothing: no paper moves, nothing asks to leave.
      QTest::keyClick(window()->focusWidget(), Qt::Key_Space);
      flushDeletes();
      EXPECT_EQ(paperKey(), step.paper);
      EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::compact);
    }
  }
}

// "إنهاء" pressed by Space leaves check mode and goes with its hint: the keys stay with
// the paper's view (Qt would hand them on to the next control, and the next Space would
// press it).
TEST_F(CompactLayout, FinishingCheckModeFromTheKeysKeepsThemInTheView) {
  open(args());
  narrow(420);
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  screen_->controller()->toggleEditMode();
  flushDeletes();
  auto* finish = compactView()->findChild<QAbstractButton*>("editHintFinish");
  ASSERT_NE(finish, nullptr);
  finish->setFocus(Qt::TabFocusReason);
  QTest::keyClick(finish, Qt::Key_Space);
  flushDeletes();
  EXPECT_FALSE(screen_->controller()->state().editMode);
  // The window's keyboard focus, which it keeps while another window is active.
  EXPECT_EQ(window()->focusWidget(), compactView());
  QTest::keyClick(window()->focusWidget(), Qt::Key_Space);
  flushDeletes();
  EXPECT_FALSE(screen_->controller()->state().editMode) << "the next Space presses nothing";
  EXPECT_EQ(paperKey(), "p1.png");
}

TEST_F(CompactLayout, WideningAndNarrowingKeepsSelectionAndEditMode) {
  open(args());
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  screen_->controller()->selectPaper(1);
  screen_->controller()->toggleEditMode();
  narrow();
  ASSERT_NE(compactView(), nullptr);
  narrow(800);
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::results);
  narrow();
  ASSERT_NE(compactView(), nullptr);
  EXPECT_EQ(paperKey(), "p2.png");
  EXPECT_TRUE(screen_->controller()->state().editMode);
  // Idle at 799 stays the desktop frame.
  screen_->leave();
  open(args());
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
  EXPECT_TRUE(screen_->topBar()->isVisible());
}

TEST_F(CompactLayout, TheResultsOutliveResizesAndComeBackUpToDateFromTheCompactArrangement) {
  open(args());
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  window()->resize(1200, 800);
  settle(window());
  flushDeletes();
  QPointer<CorrectionResultsBody> body = screen_->resultsBody();
  ASSERT_NE(body, nullptr);
  QPointer<CorrectionScoreRail> rail = body->findChild<CorrectionScoreRail*>();
  ASSERT_NE(rail, nullptr);
  // Within one arrangement the panes are laid out again, not made again.
  for (QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(1200, 800)}) {
    window()->resize(size);
    settle(window());
    flushDeletes();
    EXPECT_EQ(screen_->resultsBody(), body.data()) << size.width();
    EXPECT_FALSE(rail.isNull()) << size.width();
  }
  // Another paper chosen while one paper at a time is shown: the same results come back
  // on it, in the arrangement of the new width.
  narrow();
  ASSERT_NE(compactView(), nullptr);
  screen_->controller()->selectPaper(1);
  flushDeletes();
  window()->resize(1000, 800);
  settle(window());
  flushDeletes();
  ASSERT_EQ(screen_->resultsBody(), body.data());
  EXPECT_TRUE(body->isVisible());
  EXPECT_EQ(body->paneKey(), "desktop-p2.png");
  EXPECT_EQ(body->paperList()->width(), 280);
  EXPECT_EQ(body->insightsPanel(), nullptr);
  const auto* cards = body->paperList()->view();
  EXPECT_EQ(body->paperList()->model()->paperIndexAt(cards->currentIndex().row()), 1);
}

TEST_F(CompactLayout, PapersSheetChoosesAndClosesWhenTheLastPaperGoes) {
  open(args());
  narrow();
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  auto driver = dialogs();
  QTest::mouseClick(header("positionPill"), Qt::LeftButton);
  ASSERT_EQ(driver.count(), 1);
  auto* list = driver.top()->panel()->findChild<CorrectionPaperList*>();
  ASSERT_NE(list, nullptr);
  // The whole sheet is 85 % of the window high, two papers or many.
  EXPECT_EQ(driver.top()->targetGeometry().height(), static_cast<int>(window()->height() * 0.85));
  const int row = list->model()->rowOfPaper(1);
  emit list->view()->clicked(list->model()->index(row));
  flushDeletes();
  EXPECT_EQ(driver.count(), 0);
  EXPECT_EQ(paperKey(), "p2.png");

  screen_->showPapersSheet();
  screen_->controller()->deletePaper(0);
  flushDeletes();
  EXPECT_EQ(driver.count(), 1);
  QPointer<CorrectionPaperList> lastList = driver.top()->panel()->findChild<CorrectionPaperList*>();
  ASSERT_TRUE(lastList && lastList->isVisible());
  screen_->controller()->deletePaper(0);
  // Until it closes, the sheet lists nothing: not the paper just deleted.
  EXPECT_TRUE(!lastList || !lastList->isVisible());
  flushDeletes();
  EXPECT_EQ(driver.count(), 0);
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::empty);
  EXPECT_TRUE(screen_->topBar()->isVisible());
}

// A sheet of the compact results closes as soon as the window widens to an arrangement
// that shows what it shows by itself: the papers, the paper's actions and the session's at
// 800 (the desktop's list, action bar and top bar); the statistics at 1024, beside the
// papers. Narrower, they stay: at 900 the desktop still offers the statistics as a sheet.
TEST_F(CompactLayout, ASheetClosesWhenTheWideArrangementShowsWhatItShows) {
  struct Case {
    const char* name;
    std::function<void()> openSheet;
    const char* part; // a widget the sheet holds
    int keptAt;
    int closedAt;
  };
  const Case cases[] = {
      {"papers", [this] { QTest::mouseClick(header("positionPill"), Qt::LeftButton); }, "papersSheet", 600,
       800},
      {"paper's actions", [this] { compactView()->openPaperSheet(); }, nullptr, 600, 800},
      {"session's actions", [this] { QTest::mouseClick(header("batchActionsButton"), Qt::LeftButton); },
       nullptr, 600, 800},
      {"statistics", [this] { screen_->showStatisticsSheet(); }, "statisticsSheet", 900, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(args());
    narrow();
    scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
    auto driver = dialogs();
    c.openSheet();
    driver.settle();
    ASSERT_EQ(driver.count(), 1);
    if (c.part) {
      EXPECT_NE(driver.top()->panel()->findChild<QWidget*>(c.part), nullptr);
    }
    window()->resize(c.keptAt, 700);
    flushDeletes();
    EXPECT_EQ(driver.count(), 1) << "at " << c.keptAt;
    window()->resize(c.closedAt, 700);
    flushDeletes();
    EXPECT_EQ(driver.count(), 0) << "at " << c.closedAt;
    EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::results);
    screen_->leave();
    flushDeletes();
    screen_ = nullptr;
  }
}

TEST_F(CompactLayout, BatchSheetDeletesTheCorrectionAndClosesThePage) {
  open(args());
  narrow();
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  auto driver = dialogs();
  QTest::mouseClick(header("batchActionsButton"), Qt::LeftButton);
  ASSERT_EQ(driver.count(), 1);
  QStringList labels;
  for (auto* row : driver.top()->panel()->findChildren<CompactResultsActionRow*>())
    labels << row->text();
  EXPECT_TRUE(labels.contains("إنهاء وحفظ النتائج"));
  EXPECT_TRUE(labels.contains("حذف نتيجة التصحيح"));
  ASSERT_TRUE(driver.clickText("حذف نتيجة التصحيح"));
  flushDeletes();
  ASSERT_TRUE(driver.clickText("حذف النتيجة"));
  flushDeletes();
  EXPECT_EQ(closedCount_, 1);
}

TEST_F(CompactLayout, LinkRowClosesTheSheetThenWaitsForThePicker) {
  open(args());
  narrow();
  scanPapers({twoAnswers("p1.png", "999")});
  auto driver = dialogs();
  compactView()->openPaperSheet();
  ASSERT_EQ(driver.count(), 1);
  ASSERT_TRUE(driver.clickText("ربط بطالب"));
  driver.settle();
  // The paper sheet is gone; the picker is the one sheet left.
  ASSERT_EQ(driver.count(), 1);
  StudentPickerList* list = pickerList(driver.top()->panel());
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->rows()->rowCount(), 0);
  driver.dismiss();
  flushDeletes();
  EXPECT_EQ(driver.count(), 0);
  EXPECT_FALSE(screen_->controller()->state().papers[0].matchedStudent);
  EXPECT_EQ(paperKey(), "p1.png");
}

TEST_F(CompactLayout, CompactDuplicatesBannerIsShorter) {
  open(args());
  narrow();
  // One barcode on two papers linked to different students: a paper linked by hand,
  // then a second sheet of that barcode added.
  scanPapers({twoAnswers("a.png", "100")});
  screen_->controller()->linkStudentToPaper(0, student("S2", "بدر", "200"));
  auto added = screen_->controller()->incrementalScan("/scans/more");
  flushDeletes();
  cfake::FakeScanner::deliver(
      *fakes_.scanner->scans.back(),
      scanOf({twoAnswers("a.png", "100"), twoAnswers("b.png", "100")}, screen_->args().config));
  cfake::waitFor(added);
  flushDeletes();
  ASSERT_EQ(screen_->controller()->state().papers.size(), 2u);
  ASSERT_NE(compactView(), nullptr);
  auto* column = bannerColumn();
  ASSERT_NE(column, nullptr);
  auto* text = column->findChild<QLabel*>("bannerText");
  EXPECT_EQ(text->text(), "تنبيه: توجد ورقة مكررة واحدة — راجع القائمة واحذف المكرر.");
}

// A change of the paper shown (its note written) reaches the same view: the button that
// held the keyboard focus keeps it and the check-mode hint keeps pulsing where it was.
// Another paper gets a view of its own.
TEST_F(CompactLayout, ANoteOnTheSamePaperKeepsTheFocusAndTheHintsPulse) {
  open(args());
  narrow(560);
  scanPapers({compactLayoutWithPage(twoAnswers("p1.png", "100")),
              compactLayoutWithPage(twoAnswers("p2.png", "200"))});
  screen_->controller()->toggleEditMode();
  flushDeletes();
  QPointer<CompactResultsView> view = compactView();
  ASSERT_NE(view, nullptr);
  QPointer<CompactResultsEditHint> hint = view->findChild<CompactResultsEditHint*>();
  ASSERT_NE(hint, nullptr);
  hint->pulseDriver()->setCurrentTime(700);
  // The window's keyboard focus, which it keeps while another window is active.
  QAbstractButton* next = header("nextPaperButton");
  next->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(window()->focusWidget(), next);

  screen_->controller()->setPaperNote(0, "ممزقة من الطرف");
  flushDeletes();
  ASSERT_TRUE(screen_->controller()->state().papers[0].isFlagged());
  EXPECT_EQ(compactView(), view.data());
  EXPECT_EQ(window()->focusWidget(), next);
  ASSERT_FALSE(hint.isNull());
  EXPECT_EQ(view->findChild<CompactResultsEditHint*>(), hint.data());
  EXPECT_GE(hint->pulseDriver()->currentTime(), 700) << "the pulse started again";
  // The state chips show the note; the paper sheet offers to edit it.
  QStringList chips;
  for (auto* chip : view->findChildren<CorrectionStatusChip*>())
    chips << chip->label();
  EXPECT_TRUE(chips.contains("ملاحظة"));
  EXPECT_EQ(view->inputs().paper.note, std::optional<std::string>("ممزقة من الطرف"));

  // Check mode off: the hint goes; the next paper is a new view.
  screen_->controller()->toggleEditMode();
  flushDeletes();
  EXPECT_EQ(compactView(), view.data());
  EXPECT_EQ(view->findChild<CompactResultsEditHint*>(), nullptr);
  QTest::keyClick(next, Qt::Key_Space);
  flushDeletes();
  EXPECT_EQ(paperKey(), "p2.png");
  EXPECT_NE(compactView(), view.data());
}

TEST_F(CompactLayout, ThePaperKeepsItsZoomAcrossTapsAndCheckMode) {
  open(args());
  narrow(420);
  scanPapers({compactLayoutWithPage(twoAnswers("p1.png", "100")),
              compactLayoutWithPage(twoAnswers("p2.png", "200"))});
  const auto paperView = [&] {
    auto* detail = compactView()->findChild<CorrectionPaperDetail*>();
    return detail ? detail->interactiveView() : nullptr;
  };
  ASSERT_NE(paperView(), nullptr);
  QTest::mouseClick(paperView()->zoomControls()->zoomInButton(), Qt::LeftButton);
  settle(window());
  QTest::mouseClick(paperView()->zoomControls()->zoomInButton(), Qt::LeftButton);
  settle(window());
  const double zoomed = paperView()->scale();
  ASSERT_GT(zoomed, 1.0);
  const QTransform at = paperView()->viewMatrix();

  // Check mode on, a tap on a bubble, check mode off: the page stays where it was.
  screen_->controller()->toggleEditMode();
  flushDeletes();
  EXPECT_DOUBLE_EQ(paperView()->scale(), zoomed);
  auto* detail = compactView()->findChild<CorrectionPaperDetail*>();
  ASSERT_TRUE(detail->inputs().onBubbleTap);
  detail->inputs().onBubbleTap({"s1", 2, 2, "ج"});
  flushDeletes();
  EXPECT_EQ(screen_->controller()->state().papers[0].detection.answers[1].selectedOption, "ج");
  EXPECT_DOUBLE_EQ(paperView()->scale(), zoomed);
  EXPECT_EQ(paperView()->viewMatrix(), at);
  screen_->controller()->toggleEditMode();
  flushDeletes();
  EXPECT_DOUBLE_EQ(paperView()->scale(), zoomed);

  // Another paper starts at its own fit.
  QTest::mouseClick(header("nextPaperButton"), Qt::LeftButton);
  flushDeletes();
  EXPECT_EQ(paperKey(), "p2.png");
  EXPECT_DOUBLE_EQ(paperView()->scale(), 1.0);
}

// A paper that could not be read, in the smallest window where the compact results scroll
// above their bar and in a low desktop window where nothing around it scrolls: its reasons
// and rescan button scroll once, never inside another part that scrolls, nothing of it is
// pressed below its height, and the button can be scrolled to and pressed.
TEST_F(CompactLayout, AFailedPaperScrollsOnceInALowWindow) {
  open(args());
  scanPapers({twoAnswers("p1.png", "100"), veskar::testing::papers::failedPaper("p2.png"),
              twoAnswers("p3.png", "200")});
  for (const QSize size : {QSize(400, 300), QSize(1200, 320), QSize(560, 420)}) {
    SCOPED_TRACE(size.width());
    window()->resize(size);
    flushDeletes();
    screen_->controller()->selectPaper(1);
    flushDeletes();
    // The wide results wait hidden under the compact arrangement: the view on screen.
    FailedView* failed = nullptr;
    for (auto* view : window()->findChildren<FailedView*>())
      if (view->isVisible()) failed = view;
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(veskar::testing::scrollingInScrolling(window()), "");
    EXPECT_EQ(veskar::testing::squeezedWidgets(window()), "");
    // Scrolled to by whichever part scrolls, the button shows whole.
    QPushButton* button = failed->rescanButton();
    for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(button, 0, 0);
    QApplication::processEvents();
    EXPECT_TRUE(veskar::testing::shownWhole(button));
  }
}

} // namespace
} // namespace veskar::review::testing
