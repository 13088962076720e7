// The zoom buttons of the paper view and what the correction views do when they are
// given new inputs or closed.
#include "kit/ui/icon_view.h"
#include "screen_fixture.h"

#include "panel_fixture.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/font_icon.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/correction_look.h"
#include "review/ui/export_dialogs.h"
#include "review/ui/interactive_paper_view.h"
#include "review/ui/review_look.h"
#include "review/ui/review_queue_cards.h"
#include "review/ui/student_picker_sheet.h"
#include "review/ui/zoom_controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVariantAnimation>

namespace veskar::review::testing {
namespace {

// Builds widgets, drives them with clicks, new arguments and dismissals, then compares what they
// show, save or leave behind. paperView() makes a paper view standing alone on window(), while
// open(args()) followed by scanPapers() brings up the whole screen with papers in it. Deletion is
// watched through QPointer, which turns null when its object is destroyed. Where a replaced
// controller or a dismissed dialog is checked, flushDeletes() has to run first.
class ViewLifecycleTest : public ScreenTest {
protected:
  // Makes a new view at each call, so a view wanted in another theme is made after the theme is
  // switched. Page and view are both 400 by 560.
  InteractivePaperView* paperView() {
    QImage page(400, 560, QImage::Format_RGB32);
    page.fill(Qt::white);
    auto* view = new InteractivePaperView(page, model::PaperTemplate{}, nullptr, false, {}, window());
    view->setGeometry(0, 0, 400, 560);
    view->show();
    return view;
  }
};

// The largest alpha of an icon drawn in `mode`.
int iconAlpha(const QToolButton* button, QIcon::Mode mode) {
  const QImage image = button->icon().pixmap(QSize(20, 20), mode).toImage();
  // Starting at 0 means an empty or fully transparent image gives 0, never an error.
  int alpha = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
  }
  return alpha;
}

TEST_F(ViewLifecycleTest, ZoomButtonsFollowTheScale) {
  auto* view = paperView();
  ZoomControls* controls = view->zoomControls();
  // Plus, minus and fit, top to bottom, in the bottom-right corner 8 from the edges.
  EXPECT_EQ(controls->zoomInButton()->toolTip(), "تكبير");
  EXPECT_EQ(controls->zoomOutButton()->toolTip(), "تصغير");
  EXPECT_EQ(controls->resetButton()->toolTip(), "ملء الشاشة");
  EXPECT_LT(controls->zoomInButton()->y(), controls->zoomOutButton()->y());
  EXPECT_LT(controls->zoomOutButton()->y(), controls->resetButton()->y());
  // QRect::right() is x + width - 1, hence the extra 1: in a view 400 wide the controls end at
  // 391, and at 551 in its height of 560.
  EXPECT_EQ(controls->geometry().right(), view->width() - 1 - 8);
  EXPECT_EQ(controls->geometry().bottom(), view->height() - 1 - 8);

  struct Case {
    double scale;
    bool in;
    bool outAndFit;
  };
  // The values close in on both limits: minus and fit are still off at 1.01 and on at 1.02, and
  // plus is on at 4.0 but already off at 7.99, short of the full 8.
  const Case cases[] = {{1.0, true, false}, {1.01, true, false}, {1.02, true, true},
                        {4.0, true, true},  {7.99, false, true}, {8.0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    // The buttons are read straight after this call with no events processed between, so they must
    // be updated within it.
    view->setViewMatrix(QTransform::fromScale(c.scale, c.scale));
    EXPECT_EQ(controls->zoomInButton()->isEnabled(), c.in);
    EXPECT_EQ(controls->zoomOutButton()->isEnabled(), c.outAndFit);
    EXPECT_EQ(controls->resetButton()->isEnabled(), c.outAndFit);
  }

  // The last case left the scale at 8; back at 1 the picture shows minus and fit disabled.
  view->setViewMatrix(QTransform::fromScale(1.0, 1.0));
  paneltest::saveScreen(view->grab().toImage(), "paper-zoom-controls.png");
  useTheme(true);
  paneltest::saveScreen(paperView()->grab().toImage(), "paper-zoom-controls-dark.png");

  // A disabled button's symbol is the same drawing at 30 % (the thin minus has no solid
  // core at 20 px, so its strongest pixel is the measure).
  const int normal = iconAlpha(controls->zoomOutButton(), QIcon::Normal);
  // Without this floor an icon drawn empty would pass the next check, since 0 is within 3 of 0.3 ×
  // 0. A full 255 allows 74 to 79 there.
  EXPECT_GT(normal, 128);
  EXPECT_NEAR(iconAlpha(controls->zoomOutButton(), QIcon::Disabled), 0.3 * normal, 3);
}

TEST_F(ViewLifecycleTest, EachSymbolIsTheGlyphItsMeaningNames) {
  // What a view shows, against the named glyph drawn alone in the same colour.
  const auto same = [](const QImage& shown, kit::IconName name, const QColor& colour, int side) {
    // QImage's == also compares the pixel format, so both sides are converted first. The match is
    // exact: another size, colour or glyph fails it.
    return shown.convertToFormat(QImage::Format_ARGB32) ==
           kit::icon(name.view(), colour).pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  auto* view = paperView();
  ZoomControls* controls = view->zoomControls();
  EXPECT_TRUE(same(controls->zoomInButton()->icon().pixmap(20, 20).toImage(), "add", ReviewLook::text(), 20));
  EXPECT_TRUE(
      same(controls->zoomOutButton()->icon().pixmap(20, 20).toImage(), "remove", ReviewLook::text(), 20));

  EmptyQueue empty;
  // A symbol, not a button: it takes no stop of the keys.
  EXPECT_EQ(empty.findChild<QAbstractButton*>(), nullptr);
  auto* done = empty.findChild<kit::IconView*>("emptyQueueIcon");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->name().view(), "task_alt");
  EXPECT_EQ(done->size(), QSize(40, 40));

  model::SavedScanSession saved;
  saved.label = "scans";
  std::unique_ptr<QWidget> chooser(correctionChooser(saved, [](CorrectChoice) {}));
  auto* history = chooser->findChild<QWidget*>("reopenSavedChoice")->findChild<QLabel*>("choiceIcon");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(same(history->pixmap().toImage(), "history", Tone::mark(colors::accent), 24));

  open(args());
  scanPapers({twoAnswers("p1.png", "100")});
  // The loop skips actions with other labels, so without this flag a missing action would pass
  // unnoticed.
  bool found = false;
  for (const CorrectionAction& action : screen_->paperActions()) {
    if (action.label != "إعادة كشف") continue;
    found = true;
    EXPECT_TRUE(same(action.icon.pixmap(22, 22).toImage(), "restart_alt", Qt::black, 22));
  }
  EXPECT_TRUE(found);
}

TEST_F(ViewLifecycleTest, ClosingThePaperViewDuringAZoomLeavesNothingRunning) {
  auto* view = paperView();
  QTest::mouseClick(view->zoomControls()->zoomInButton(), Qt::LeftButton);
  QPointer<QVariantAnimation> animation = view->animation();
  ASSERT_FALSE(animation.isNull());
  // Were the zoom already over or never begun, deleting the view would prove nothing.
  ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
  int refreshes = 0;
  // The context object is window(), not the view, so deleting the view does not by itself cut this
  // connection and a later tick would still be counted.
  QObject::connect(animation, &QVariantAnimation::valueChanged, window(), [&] { ++refreshes; });
  delete view;
  // Checked before events are processed, so the animation must go within the view's own delete; a
  // deleteLater() would still be waiting here.
  EXPECT_TRUE(animation.isNull());
  QApplication::processEvents();
  EXPECT_EQ(refreshes, 0);
}

TEST_F(ViewLifecycleTest, OnlyChangedArgumentsMakeANewControllerAfterTheOldOneSaves) {
  open(args());
  scanPapers({twoAnswers("a.png", "100"), twoAnswers("b.png", "200")});
  auto* first = screen_->controller();
  screen_->setArgs(args()); // equal arguments
  EXPECT_EQ(screen_->controller(), first);
  EXPECT_EQ(screen_->controller()->state().papers.size(), 2u);
  EXPECT_EQ(controllersMade_, 1);

  model::ExamCanvasConfig newKey = screenContent();
  newKey.answerKey = {{"s1-0", 1}, {"s1-1", 1}};
  // Built on newKey, so the second round differs from the first in the section grades alone.
  model::ExamCanvasConfig newGrade = newKey;
  newGrade.sectionGrades = {{"s1", 4.0}};
  int made = 1;
  for (const auto& config : {newKey, newGrade}) {
    SCOPED_TRACE(made);
    // setPaperNote(0, ...) below needs a paper at index 0. The first round still has the two
    // scanned above; a later one scans again if its new controller holds none.
    if (screen_->controller()->state().papers.empty()) scanPapers({twoAnswers("a.png", "100")});
    // Counted before the note is set, so the wait below asks for one save more than there were at
    // this point.
    const size_t saves = fakes_.sessions->saved.size();
    screen_->controller()->setPaperNote(0, "راجع " + std::to_string(made)); // a save waits
    screen_->setArgs(args(config));
    flushDeletes();
    EXPECT_EQ(controllersMade_, ++made);
    fakes_.waitForSaves(saves + 1);
    // The note must come from the replaced controller: in the first round it ends in 1 and made
    // has since risen to 2, hence made - 1.
    EXPECT_EQ(fakes_.sessions->saved.back().papers.at(0).note, "راجع " + std::to_string(made - 1));
  }
}

TEST_F(ViewLifecycleTest, DialogsAreMadeOnOpeningAndReleasedOnClosing) {
  // Each sheet is opened, changed by the teacher and dismissed; opened again it starts
  // afresh.
  struct Sheet {
    const char* what;
    std::function<kit::AppDialogRoute*()> open;
    std::function<QString(QWidget*)> state; // what the teacher changes, as text
    std::function<void(QWidget*)> change;
  };
  const model::ScannedPaper paper = twoAnswers("a.png", "100");
  const Sheet sheets[] = {
      {"note",
       [&] { return editPaperNote(window(), std::string("ممزقة"), [](std::optional<std::string>) {}); },
       [](QWidget* r) { return r->findChild<QPlainTextEdit*>("paperNoteField")->toPlainText(); },
       [](QWidget* r) { r->findChild<QPlainTextEdit*>("paperNoteField")->setPlainText("أخرى"); }},
      {"picker",
       [&] {
         SchoolRoster noSchool{[] { return std::optional<std::string>(); }, {}};
         return showStudentPickerSheet(
             window(), {student("S1", "علي", "100")}, paper, {paper}, [](std::optional<model::Student>) {},
             noSchool);
       },
       [](QWidget* r) {
         auto* busy = r->findChild<QWidget*>("pickerBusy");
         // isVisibleTo(r) asks whether the mark would show if the sheet did, whatever the state of
         // the window. A sheet reopened still busy thus differs from a fresh one even with an
         // empty search.
         return r->findChild<QLineEdit*>("pickerSearch")->text() +
                (busy && busy->isVisibleTo(r) ? "+busy" : "");
       },
       [](QWidget* r) { r->findChild<QLineEdit*>("pickerSearch")->setText("zz"); }},
      {"columns", [&] { return showExportColumnsSheet(window(), [](auto) {}); },
       [](QWidget* r) { return QString::number(r->findChild<QAbstractButton*>("column_0")->isChecked()); },
       [](QWidget* r) { r->findChild<QAbstractButton*>("column_0")->click(); }},
  };
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.what);
    QPointer<kit::AppDialogRoute> first = sheet.open();
    ASSERT_FALSE(first.isNull());
    const QString fresh = sheet.state(first);
    sheet.change(first);
    // If the change did not show in the state, the comparison after reopening would pass even for
    // a sheet that kept it.
    ASSERT_NE(sheet.state(first), fresh);
    ASSERT_TRUE(dialogs().dismiss());
    dialogs().finishAnimations(); // a sheet slides away, then goes
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    QPointer<kit::AppDialogRoute> second = sheet.open();
    EXPECT_EQ(sheet.state(second), fresh);
    // The second sheet is closed as well, so the next round's dismiss() meets its own sheet and
    // not this one.
    dialogs().dismiss();
    dialogs().finishAnimations();
    flushDeletes();
  }
}

} // namespace
} // namespace veskar::review::testing
