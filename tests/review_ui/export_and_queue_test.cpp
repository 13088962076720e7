/*
 * Drives the export dialogs, the column rows, the queue parts and the correction and deletion
 * dialogs as real widgets inside the fixture's window, and checks what they answer and show. The
 * dialog tests share one path: open with a callback, settle, click, press a key or dismiss, settle
 * and flush, then compare what the callback gathered. The gathering callbacks hold references to
 * vectors local to the test, so each dialog is answered or dismissed before its test ends. Other
 * tests place one widget directly, or call the text functions without any dialog.
 */
#include "panel_fixture.h"

#include "core/arabic_count.h"
#include "core/bidi.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "review/review_texts.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/export_choice_dialogs.h"
#include "review/ui/review_queue_cards.h"

#include "support/dialog_driver.h"
#include "support/drawn_order.h"
#include "support/painted_colour.h"
#include "support/scored_papers.h"
#include "support/tab_walk.h"

#include <QAccessible>
#include <QPushButton>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;

namespace {

using correction::ResultsFilter;
using correction::ReviewIssue;

// Walks choice-0, choice-1 and so on until a number is not found, so a gap in the numbering would
// cut the list short and a body without choice-0 gives an empty list. It reads accessible names,
// not the drawn text.
QStringList choiceTexts(QWidget* body) {
  QStringList out;
  for (int i = 0;; ++i) {
    auto* b = body->findChild<QAbstractButton*>(QStringLiteral("choice-%1").arg(i));
    if (!b) break;
    out << b->accessibleName();
  }
  return out;
}

class ExportAndQueueTest : public PanelTest {};

// Round i opens a fresh dialog and clicks choice-i, so the button numbering must follow the order
// of the expected formats below. Comparing the whole vector after the loop also catches an answer
// given twice or not at all.
TEST_F(ExportAndQueueTest, ExportDialogsAnswerTheirChoiceOrNone) {
  std::vector<std::optional<ExportFormat>> formats;
  for (int i = 0; i < 5; ++i) {
    askExportFormat(window_.get(), [&](std::optional<ExportFormat> f) { formats.push_back(f); });
    settle(window_.get());
    auto* choice = window_->findChild<QAbstractButton*>(QStringLiteral("choice-%1").arg(i));
    ASSERT_NE(choice, nullptr);
    QTest::mouseClick(choice, Qt::LeftButton);
    settle(window_.get());
    flush();
  }
  EXPECT_EQ(formats, (std::vector<std::optional<ExportFormat>>{
                         ExportFormat::excel, ExportFormat::gradesPdf, ExportFormat::studentCards,
                         ExportFormat::itemAnalysis, ExportFormat::committeeErrors}));

  // Escape answers none.
  std::vector<std::optional<ResultsFilter>> filters;
  auto* route = kit::showAppDialog<ResultsFilter>(
      window_.get(),
      [](const kit::DialogCloser<ResultsFilter>& close) {
        // `close` is captured by copy: it arrives as a reference parameter, while the choice is
        // made only after this builder has returned.
        return exportFilterChoices([close](ResultsFilter f) { close(f); });
      },
      [&](std::optional<ResultsFilter> f) { filters.push_back(f); });
  ASSERT_NE(route, nullptr);
  settle(window_.get());
  EXPECT_EQ(choiceTexts(route), (QStringList{"الكل", "مكرر", "فارغ", "غائب وغاش", "متلفة", "ناجح", "راسب"}));
  EXPECT_EQ(route->findChild<kit::LineClampLabel*>("dialogTitle")->text(), "تصدير النتائج إلى Excel");
  // The route is dismissed directly here; the Escape key itself is pressed in the keyboard test
  // below.
  route->dismiss();
  settle(window_.get());
  // An assertion rather than an expectation, because the next line indexes the vector and would
  // read past its end if no answer had come.
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0], std::nullopt);
}

// Keys alone: the focus opens on the first choice, Tab and Shift+Tab go through them in
// order, Return chooses as Space and a click do, Escape answers none.
TEST_F(ExportAndQueueTest, ExportChoicesAreReachedAndChosenByKeys) {
  window_->activateWindow();
  // Without an active window QApplication::focusWidget() can be null, and every key press below is
  // sent to that widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  std::vector<std::optional<ExportFormat>> formats;
  const auto ask = [&] {
    askExportFormat(window_.get(), [&](std::optional<ExportFormat> f) { formats.push_back(f); });
    settle(window_.get());
    return veskar::testing::DialogDriver(window_.get()).top();
  };
  struct Case {
    Qt::Key move;
    int presses;
    Qt::Key choose;
    ExportFormat expected;
  };
  // Each case starts from choice-0. Two Tabs reach choice-2, the student cards; one Shift+Tab
  // wraps backwards to choice-4, the committee errors. No two cases expect the same format, so an
  // answer left over from an earlier round cannot pass for the current one.
  for (const Case& c : {Case{Qt::Key_Tab, 0, Qt::Key_Return, ExportFormat::excel},
                        Case{Qt::Key_Tab, 2, Qt::Key_Return, ExportFormat::studentCards},
                        Case{Qt::Key_Backtab, 1, Qt::Key_Enter, ExportFormat::committeeErrors},
                        Case{Qt::Key_Tab, 3, Qt::Key_Space, ExportFormat::itemAnalysis}}) {
    kit::AppDialogRoute* route = ask();
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), route->findChild<QWidget*>("choice-0"));
    // The focused widget is looked up again for each press, since the press before has moved the
    // focus.
    for (int i = 0; i < c.presses; ++i)
      QTest::keyClick(QApplication::focusWidget(), c.move);
    // Qt::Key_Enter is the keypad's key, so it is sent with the keypad modifier; Return and Space
    // go without one.
    QTest::keyClick(QApplication::focusWidget(), c.choose,
                    c.choose == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    settle(window_.get());
    flush();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back(), c.expected);
  }

  // The whole chain: the five choices in order, nothing else.
  kit::AppDialogRoute* route = ask();
  const QList<QWidget*> stops = veskar::testing::walkTab(route->panel());
  EXPECT_EQ(veskar::testing::tabFaults(route->panel(), stops), QStringList());
  QStringList names;
  for (QWidget* w : stops)
    names << w->objectName();
  // The focus opens on choice-0, so the walk records choice-1 first and comes to choice-0 last,
  // when the chain closes.
  EXPECT_EQ(names, (QStringList{"choice-1", "choice-2", "choice-3", "choice-4", "choice-0"}));
  const auto before = formats.size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle(window_.get());
  flush();
  // Counting from `before` shows that Escape gives exactly one answer, not merely that the last
  // one is empty.
  ASSERT_EQ(formats.size(), before + 1);
  EXPECT_EQ(formats.back(), std::nullopt);

  // A column row of the spreadsheet's sheet toggles by Return too.
  int taps = 0;
  auto* row = place(new ColumnCheck("الدرجة", false, [&] { ++taps; }));
  row->setFocus(Qt::TabFocusReason);
  QTest::keyClick(row, Qt::Key_Return);
  EXPECT_TRUE(row->isChecked());
  EXPECT_EQ(taps, 1);
}

TEST_F(ExportAndQueueTest, ColumnRowIsOneCheckableButton) {
  int taps = 0;
  auto* row = place(new ColumnCheck("الدرجة", false, [&] { ++taps; }));
  EXPECT_EQ(row->accessibleName(), "الدرجة");
  EXPECT_TRUE(row->isCheckable());
  QTest::mouseClick(row, Qt::LeftButton);
  EXPECT_TRUE(row->isChecked());
  EXPECT_TRUE(row->font().bold());
  QTest::mouseClick(row, Qt::LeftButton);
  EXPECT_FALSE(row->isChecked());
  // The callback runs on unchecking as well as on checking: two clicks, two taps.
  EXPECT_EQ(taps, 2);
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(row);
  ASSERT_NE(a11y, nullptr);
  EXPECT_TRUE(a11y->state().checkable);

  // A chosen column's check circle is the signal blue in both themes, not the text shade.
  for (const bool dark : {false, true}) {
    useTheme(dark);
    auto* chosen = place(new ColumnCheck("الدرجة", true, {}));
    EXPECT_TRUE(veskar::testing::paintsColour(chosen, QColor(0x3B, 0x82, 0xF6))) << (dark ? "dark" : "light");
    // Each row is deleted before the next theme is set, so the two are never in the window
    // together.
    delete chosen;
  }
}

TEST_F(ExportAndQueueTest, DetailLinesOfEachIssue) {
  auto dup = scoredPaper("a.jpg", result({correct(1), question(3, model::QuestionScoreStatus::duplicate),
                                          question(12, model::QuestionScoreStatus::duplicate)}));
  // Question 1 is correct and left out; only the duplicates 3 and 12 are listed, with Arabic-Indic
  // digits.
  EXPECT_EQ(detailLineOf(dup, ReviewIssue::duplicateAnswer), "س ٣ · س ١٢");
  EXPECT_EQ(detailLineOf(scoredPaper("b.jpg"), ReviewIssue::duplicateAnswer), std::nullopt);
  EXPECT_EQ(detailLineOf(scoredPaper("b.jpg"), ReviewIssue::unlinked), "لم يُقرأ رمز على الورقة");
  auto coded = scoredPaper("c.jpg");
  coded.detection.detectedBarcode = "4411";
  // The line is compared without its invisible direction controls, so the expected text can be
  // written plainly.
  EXPECT_EQ(withoutBidiControls(*detailLineOf(coded, ReviewIssue::unlinked)),
            "الرمز المقروء: 4411 · لا يطابق أحدًا");
  EXPECT_EQ(withoutBidiControls(*detailLineOf(coded, ReviewIssue::duplicatePaper)),
            "الرمز 4411 مكرر على ورقة أخرى");
  EXPECT_EQ(detailLineOf(scoredPaper("d.jpg"), ReviewIssue::failed), "لم تُقرأ الورقة — الصورة محفوظة");
  EXPECT_EQ(issueShortLabel(ReviewIssue::uncertain), "تحتاج تدقيق");

  std::vector<int> chosen;
  auto* all = place(new QueueChip("الكل 4", true, [&] { chosen.push_back(0); }));
  QTest::mouseClick(all, Qt::LeftButton); // the chosen chip still reports
  EXPECT_EQ(chosen, std::vector<int>{0});
  auto* card =
      place(new QueueCard("سارة", ReviewIssue::failed, QStringLiteral("لم تُقرأ الورقة — الصورة محفوظة"), {}));
  // The card shows the issue's short label here, not the longer detail line it was also given.
  EXPECT_EQ(card->findChild<kit::LineClampLabel*>("queueIssue")->text(), "لم تُقرأ");
  auto* empty = place(new EmptyQueue);
  EXPECT_EQ(empty->findChild<kit::LineClampLabel*>("emptyQueueText")->text(), "لا توجد أوراق تحتاج مراجعة");
}

// A session label and a student's name typed in Latin letters that end in a sign read in
// their own order in the chooser of a saved correction and in a paper's deletion
// confirmation, and the paper count stays beside its noun.
TEST_F(ExportAndQueueTest, LatinLabelsAndNamesReadInTheirOwnOrder) {
  using veskar::testing::drawnLines;
  using veskar::testing::seenFromLeft;
  const QStringList names =
      veskar::testing::latinNamesEndingInSigns() + veskar::testing::arabicNamesBesideThem();
  veskar::testing::DialogDriver driver(window_.get());
  for (const std::string label : {"B-12.", "Smith, J.", "الصف (أ)"}) {
    SCOPED_TRACE(label);
    model::SavedScanSession session;
    session.label = label;
    session.papers.resize(30);
    session.updatedAt = *DateTime::parse("2025-03-07T10:00:00");
    askCorrectionChoice(window_.get(), session, [](std::optional<CorrectChoice>) {});
    settle(window_.get());
    const QStringList lines = drawnLines(window_.get());
    EXPECT_EQ(veskar::testing::misreadNames(lines, names), QStringList());
    const QString counted = QString::fromStdString(countedNoun(30, nouns::paper));
    // Guards the mid(3) below, which cuts off "30 ", two digits and a space, to leave the noun
    // alone.
    ASSERT_TRUE(counted.startsWith(QStringLiteral("30 ")));
    // In a right-to-left line the number comes first at the right, so read from the left the
    // noun's letters come reversed and " 30" follows them.
    EXPECT_TRUE(
        lines.join('\n').contains(seenFromLeft(counted.mid(3), Qt::RightToLeft) + QStringLiteral(" 30")))
        << lines.join('\n').toStdString();
    // Closed before the next label, so that the drawn lines of one round hold a single dialog's
    // text.
    ASSERT_TRUE(driver.dismiss());
    flush();
  }

  for (const std::string name : {"Mr. Smith Jr.", "(Ali) Hassan.", "أحمد محمد"}) {
    SCOPED_TRACE(name);
    model::ScannedPaper paper;
    paper.fileName = "20240305.png";
    paper.matchedStudent = model::Student{};
    paper.matchedStudent->name = name;
    // The dialog gets the address of a paper that lives for this round only, so it is dismissed
    // and flushed before the round ends.
    confirmDeletePaper(window_.get(), &paper, [](bool) {});
    settle(window_.get());
    const QStringList lines = drawnLines(window_.get());
    EXPECT_EQ(veskar::testing::misreadNames(lines, names), QStringList());
    // The first byte picks the direction: '(' and 'M' open the two Latin names, while the Arabic
    // name starts with a UTF-8 lead byte and falls to right-to-left.
    EXPECT_TRUE(lines.join('\n').contains(seenFromLeft(
        QString::fromStdString(name), name[0] == '(' || name[0] == 'M' ? Qt::LeftToRight : Qt::RightToLeft)));
    ASSERT_TRUE(driver.dismiss());
    flush();
  }
}

TEST_F(ExportAndQueueTest, ChooserAnswersAndSubtitle) {
  model::SavedScanSession session;
  session.label = "الفترة الأولى";
  session.papers.resize(3);
  session.updatedAt = *DateTime::parse("2025-03-07T10:00:00");
  EXPECT_EQ(withoutBidiControls(savedCorrectionSubtitle(session)),
            "الفترة الأولى — 3 أوراق، آخر تعديل 2025/03/07 — بدون إعادة مسح");

  std::vector<std::optional<CorrectChoice>> answers;
  for (const char* name : {"reopenSavedChoice", "newScanChoice"}) {
    askCorrectionChoice(window_.get(), session,
                        [&](std::optional<CorrectChoice> c) { answers.push_back(c); });
    settle(window_.get());
    auto* button = window_->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr);
    // The suggested tag is looked for on the reopening choice only; the new scan button is not
    // checked for one.
    if (std::string(name) == "reopenSavedChoice") {
      EXPECT_NE(button->findChild<QWidget*>("suggestedTag"), nullptr);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    settle(window_.get());
    flush();
  }
  // Dismissed: no choice.
  askCorrectionChoice(window_.get(), session, [&](std::optional<CorrectChoice> c) { answers.push_back(c); });
  settle(window_.get());
  ASSERT_TRUE(veskar::testing::DialogDriver(window_.get()).dismiss());
  flush();
  // One answer for each of the three dialogs, in the order they were opened; the dismissed one
  // still calls back, with no value.
  EXPECT_EQ(answers, (std::vector<std::optional<CorrectChoice>>{CorrectChoice::reopenSaved,
                                                                CorrectChoice::newScan, std::nullopt}));
}

} // namespace
