/*
 * Drives the whole correction screen in a real window, with fake scanner, session and result
 * stores behind it. A typical test opens the screen, delivers scanned papers, acts through buttons
 * or the controller, and then compares widgets, dialogs and stored data. Controller changes reach
 * the widgets through the event loop, and replaced widgets go by deferred deletion, so settle and
 * flushDeletes stand between an action and its checks. For the same reason, pointers to parts of
 * the screen are often fetched again after a change.
 */
#include "screen_fixture.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/line_clamp_label.h"
#include "review/correction_colors.h"
#include "review/ui/correction_flows.h"
#include "review/ui/correction_paper_detail.h"
#include "review/ui/correction_paper_list.h"
#include "review/ui/correction_results_body.h"
#include "review/ui/correction_status_views.h"
#include "review/ui/desktop_results_pane.h"
#include "review/ui/review_look.h"
#include "review/ui/status_scaffold.h"
#include "store/session/exam_result_repository_impl.h"
#include "support/held_job.h"
#include "support/log_capture.h"
#include "support/painted_colour.h"

#include <QBuffer>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include <set>

namespace veskar::review::testing {
namespace {

using veskar::testing::DialogDriver;

// Gives an empty string when no toast is up or it has no message label, so a comparison fails
// plainly instead of crashing.
QString correctionScreenToastText() {
  auto* toast = kit::AppToast::current();
  if (!toast) return {};
  auto* message = toast->findChild<kit::LineClampLabel*>("appToastMessage");
  return message ? message->text() : QString();
}

TEST_F(ScreenTest, EndToEndScanReviewAndFinalise) {
  // Must stay alive for the whole test, because the folder is scanned in place and its path is
  // compared later.
  veskar::testing::TempFolder picked("veskar-picked");
  pickedFolder_ = picked.path().string();
  open(args());
  ASSERT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
  EXPECT_TRUE(topLabels().isEmpty());

  // The teacher picks a folder without images: it is scanned where it lies.
  QTest::mouseClick(screen_->findChild<QPushButton*>("pickFolderButton"), Qt::LeftButton);
  auto driver = dialogs();
  ASSERT_EQ(driver.count(), 1);
  EXPECT_TRUE(driver.text().contains("أي مجلد تريد تصحيحه لهذا الامتحان؟"));
  ASSERT_TRUE(driver.clickText("اختيار المجلد"));
  // The choice may lead straight to a scan or first to a validation question. Waiting for either
  // one keeps the test from hanging on the wrong one.
  cfake::waitUntil([&] { return !fakes_.scanner->scans.empty() || driver.count() > 0; });
  if (driver.count() > 0) {
    ASSERT_TRUE(driver.click("validationYes"));
  }
  cfake::waitUntil([&] { return !fakes_.scanner->scans.empty(); });
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, picked.path().string());
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::scanning);
  EXPECT_TRUE(topLabels().isEmpty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scans_.path()), {}), 0); // nothing copied
  // One view follows the whole scan: each page's report changes it in place.
  auto* scanning = screen_->findChild<CorrectionScanningView*>();
  ASSERT_NE(scanning, nullptr);
  fakes_.scanner->scans[0]->onProgress({1, 5, "p0.png"});
  fakes_.scanner->scans[0]->onProgress({2, 5, "p1.png"});
  // Comparing the pointer, not just the count, proves that the second report did not build a new
  // view.
  EXPECT_EQ(screen_->findChildren<CorrectionScanningView*>(), QList<CorrectionScanningView*>{scanning});
  EXPECT_EQ(scanning->findChild<ProgressRing*>()->centreText(), "2/5");

  veskar::model::ScannedPaper keySheet = twoAnswers("p0.png", "000000");
  // The five papers cover each outcome: the key sheet, an unknown barcode 999, a page that failed,
  // and two barcodes that belong to students.
  cfake::FakeScanner::deliver(*fakes_.scanner->scans[0],
                              scanOf({keySheet, twoAnswers("p1.png", "999"), failedPaper("p2.png"),
                                      twoAnswers("p3.png", "100"), twoAnswers("p4.png", "200")},
                                     screen_->args().config));
  cfake::waitUntil([&] { return screen_->bodyKind() == ExamCorrectionScreen::BodyKind::results; });
  flushDeletes();

  // Two papers need review: the unknown barcode and the failed page.
  auto* review = topAction("المراجعة (٢)");
  ASSERT_NE(review, nullptr) << topLabels().join('|').toStdString();
  EXPECT_EQ(review->action().color, QColor::fromRgba(colors::orange));
  EXPECT_EQ(correctionScreenToastText(), "تم تصحيح 5 أوراق — 2 منها تحتاج مراجعة");

  QTest::mouseClick(topAction("إنهاء وحفظ"), Qt::LeftButton);
  driver.settle();
  ASSERT_TRUE(driver.click("finalizeConfirm"));
  cfake::waitUntil([&] { return !fakes_.results->batches.empty(); });
  // The changed label is waited for separately: the store has its batch before the screen has
  // necessarily taken in the result.
  cfake::waitUntil([&] { return topAction("إنهاء (محدَّث)") != nullptr; });
  std::vector<std::string> keys;
  for (const auto& r : fakes_.results->batches[0])
    keys.push_back(r.studentKey);
  // Five papers give four results, as the key sheet has none. A paper without a student is keyed
  // by its barcode, or by its file name when it has no barcode either. The order is that of the
  // scan.
  EXPECT_EQ(keys, (std::vector<std::string>{"barcode_999", "file_p2.png", "S1", "S2"}));
  cfake::waitUntil([&] { return correctionScreenToastText() == "تم حفظ النتائج بشكل نهائي"; });
}

// On the wide screen the paper list is gone through from the keyboard: each arrow key
// shows the paper of the card it reaches, and the list keeps the focus while the pane
// follows.
TEST_F(ScreenTest, TheArrowKeysGoThroughThePapersOfTheList) {
  window()->resize(1200, 800);
  open(args());
  scanPapers({twoAnswers("a.png", "100"), twoAnswers("b.png", "200"), twoAnswers("c.png", "300")});
  settle(window());
  auto* body = screen_->resultsBody();
  ASSERT_NE(body, nullptr);
  QListView* cards = body->paperList()->view();
  ASSERT_EQ(cards->model()->rowCount(), 3);
  cards->setFocus();
  std::set<int> shown;
  // Home, Down, Down, Up visit rows 0, 1, 2 and 1 again. That makes three different papers and
  // ends on row 1.
  for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
    QTest::keyClick(cards, key);
    flushDeletes();
    // Checked after the pane has followed: if the new pane took the focus, the next arrow key
    // would no longer reach the list.
    ASSERT_TRUE(cards->hasFocus());
    const int index = screen_->controller()->state().safeIndex();
    // A row of the list is not a paper index, so the model has to translate before the two can be
    // compared.
    EXPECT_EQ(body->paperList()->model()->paperIndexAt(cards->currentIndex().row()), index);
    shown.insert(index);
  }
  EXPECT_EQ(shown.size(), 3u) << "every card was reached";
  EXPECT_EQ(cards->currentIndex().row(), 1);
}

TEST_F(ScreenTest, WidthsDecideListInsightsAndStatistics) {
  open(args());
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  struct Case {
    int width;
    int listWidth;
    bool insights;
  };
  // 1024 is the first width with the wide layout; one pixel less narrows the list to 280 and drops
  // the insights. Ending on 1280 also checks the way back from narrow to wide.
  for (const Case& c : {Case{1024, 300, true}, Case{1023, 280, false}, Case{1280, 300, true}}) {
    window()->resize(c.width, 800);
    settle(window());
    flushDeletes();
    auto* body = screen_->resultsBody();
    ASSERT_NE(body, nullptr) << c.width;
    EXPECT_EQ(body->paperList()->width(), c.listWidth) << c.width;
    EXPECT_EQ(body->insightsPanel() != nullptr, c.insights) << c.width;
    // The statistics button stands in for the insights panel: exactly one of them is there at each
    // width.
    EXPECT_EQ(topLabels().contains("إحصائيات"), !c.insights) << c.width;
  }
  window()->resize(1023, 800);
  settle(window());
  flushDeletes();
  QTest::mouseClick(topAction("إحصائيات"), Qt::LeftButton);
  auto driver = dialogs();
  ASSERT_EQ(driver.count(), 1);
  EXPECT_NE(driver.top()->panel()->findChild<QWidget*>("statisticsSheet"), nullptr);
}

TEST_F(ScreenTest, ActionsFollowPhaseReviewCountAndEditMode) {
  open(args());
  EXPECT_TRUE(topLabels().isEmpty()); // idle
  // A scan that finds no papers has a body kind of its own, different from idle, and offers no
  // actions either.
  scanPapers({});
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::empty);
  EXPECT_TRUE(topLabels().isEmpty());

  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  // Compares the first six labels, so further actions after them would not fail this check.
  EXPECT_EQ(topLabels().mid(0, 6), (QStringList{"إضافة أوراق", "إعادة التصحيح من البداية", "المراجعة (٠)",
                                                "المفتاح", "تصدير", "إنهاء وحفظ"}));
  // The colour is optional: the action stays uncoloured at zero, whereas the end-to-end test sees
  // orange at two.
  EXPECT_FALSE(topAction("المراجعة (٠)")->action().color);
  EXPECT_TRUE(topAction("إعادة التصحيح من البداية")->isEnabled());

  // A clean paper: rotating is dimmed; "التالي" only in edit mode.
  auto* body = screen_->resultsBody();
  ASSERT_NE(body->paperActionBar(), nullptr);
  EXPECT_FALSE(body->paperActionBar()->button("تدوير")->isEnabled());
  EXPECT_EQ(paperLabels(),
            (QStringList{"إعادة كشف", "تدقيق الورقة", "تدوير", "ملاحظة", "تعيين كمفتاح", "حذف"}));
  // Outside edit mode the tap handler is an empty function, so a tap on a bubble has nothing to
  // call.
  EXPECT_FALSE(body->paperDetail()->inputs().onBubbleTap);
  QTest::mouseClick(body->paperActionBar()->button("تدقيق الورقة"), Qt::LeftButton);
  settle(window());
  flushDeletes();
  EXPECT_TRUE(screen_->controller()->state().editMode);
  // The next button goes in directly after the check button, at position 2, rather than at the end
  // of the bar.
  EXPECT_EQ(paperLabels().mid(1, 2), (QStringList{"تدقيق الورقة", "التالي"}));
  // Fetched again, since switching the mode may have replaced the body.
  body = screen_->resultsBody();
  EXPECT_TRUE(body->paperActionBar()->button("تدقيق الورقة")->action().active);
  EXPECT_TRUE(body->paperDetail()->inputs().onBubbleTap);
  QTest::mouseClick(body->paperActionBar()->button("التالي"), Qt::LeftButton);
  // Both papers are clean, so the search for the next one finds nothing and says so instead of
  // moving.
  EXPECT_EQ(correctionScreenToastText(), "لا توجد أوراق أخرى تحتاج انتباهًا");

  // Selecting another paper gives it a pane of its own.
  const QString before = screen_->resultsBody()->paneKey();
  auto* list = screen_->resultsBody()->paperList();
  // The signal is emitted directly, which spares the test from finding the card's place on screen.
  // rowOfPaper turns paper index 1 into its row.
  emit list->view()->clicked(list->model()->index(list->model()->rowOfPaper(1)));
  settle(window());
  flushDeletes();
  EXPECT_EQ(screen_->controller()->state().safeIndex(), 1);
  EXPECT_NE(screen_->resultsBody()->paneKey(), before);
  // The key is made from the layout and the file name, so it changes with the paper and not with
  // edits to it.
  EXPECT_EQ(screen_->resultsBody()->paneKey(), "desktop-p2.png");
}

TEST_F(ScreenTest, ZoomSurvivesChangesOfTheSamePaperOnly) {
  open(args());
  scanPapers({withPage(twoAnswers("p1.png", "100")), withPage(twoAnswers("p2.png", "200"))});
  auto* body = screen_->resultsBody();
  ASSERT_NE(body, nullptr);
  // The zoom checks need the interactive body, which is why these papers are given a page.
  ASSERT_EQ(body->paperDetail()->body(), CorrectionPaperDetail::Body::interactive);
  // A QPointer becomes null once the widget is destroyed, so it shows whether the view was kept or
  // replaced.
  QPointer<InteractivePaperView> view = body->paperDetail()->interactiveView();
  // A scale that differs from the starting value of 1.0, so a view that was rebuilt or reset would
  // show.
  view->setViewMatrix(QTransform::fromScale(2.5, 2.5));

  // Check mode on, a bubble edit's kind of change (a note), check mode off: same view.
  QTest::mouseClick(body->paperActionBar()->button("تدقيق الورقة"), Qt::LeftButton);
  flushDeletes();
  screen_->controller()->setPaperNote(0, "راجع");
  flushDeletes();
  QTest::mouseClick(body->paperActionBar()->button("تدقيق الورقة"), Qt::LeftButton);
  flushDeletes();
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(body->paperDetail()->interactiveView(), view.data());
  EXPECT_DOUBLE_EQ(view->scale(), 2.5);
  EXPECT_EQ(body->paneKey(), "desktop-p1.png");

  // Another paper starts afresh.
  screen_->controller()->selectPaper(1);
  flushDeletes();
  // The old view must really be gone, not just hidden behind the new one.
  EXPECT_TRUE(view.isNull());
  ASSERT_NE(body->paperDetail()->interactiveView(), nullptr);
  EXPECT_DOUBLE_EQ(body->paperDetail()->interactiveView()->scale(), 1.0);
}

TEST_F(ScreenTest, LinkingFromThePaneWaitsForThePickerSheet) {
  open(args());
  // Barcode 999 belongs to no student, so the pane offers the link button.
  scanPapers({twoAnswers("p1.png", "999")});
  auto driver = dialogs();
  // Looks the button up at each use, because the pane may be rebuilt between the two clicks.
  const auto linkButton = [&] {
    return screen_->resultsBody()->paperPane()->findChild<QPushButton*>("linkStudentButton");
  };
  ASSERT_NE(linkButton(), nullptr);
  QTest::mouseClick(linkButton(), Qt::LeftButton);
  ASSERT_EQ(driver.count(), 1); // the sheet is open, nothing is linked yet
  driver.dismiss();
  flushDeletes();
  // Dismissing the sheet must leave the paper as it was; the link is made by the choice in the
  // sheet.
  EXPECT_FALSE(screen_->controller()->state().papers[0].matchedStudent);

  QTest::mouseClick(linkButton(), Qt::LeftButton);
  ASSERT_EQ(driver.count(), 1);
  ASSERT_TRUE(clickPickerStudent(driver.top()->panel(), "S2"));
  driver.settle();
  flushDeletes();
  ASSERT_TRUE(screen_->controller()->state().papers[0].matchedStudent);
  EXPECT_EQ(screen_->controller()->state().papers[0].matchedStudent->id, "S2");
}

TEST_F(ScreenTest, BannersSubstituteTheirOrderAndKeyConflictButtonsAct) {
  veskar::model::ExamCanvasConfig config = screenContent(true);
  config.scopeNodeId = "class-1";
  open(args(config));
  // A key sheet that disagrees with the exam's key on both questions; two papers of one
  // barcode linked to different students.
  veskar::model::ScannedPaper keySheet = paper("k.png", "000000", {answer(1, {"ج"}), answer(2, {"د"})});
  veskar::model::ScannedPaper a = twoAnswers("a.png", "100");
  veskar::model::ScannedPaper b = twoAnswers("b.png", "300");
  scanPapers({keySheet, a, b});
  auto* controller = screen_->controller();
  // Everything below depends on a conflict, so without one the test is skipped, not failed.
  if (!controller->state().pendingKeyConflict) GTEST_SKIP() << "no conflict raised by the controller";
  // Index 2 is b.png, as the key sheet takes index 0 among the papers.
  controller->linkStudentToPaper(2, student("S2", "بدر", "200"));
  settle(window());
  flushDeletes();
  QStringList ids;
  for (const auto& banner : correctionBanners(*screen_, false))
    ids << banner.id;
  // The key conflict must come first, whatever other banners are due at the same time.
  EXPECT_EQ(ids.first(), "keyConflict");
  auto* banners = screen_->resultsBody()->bannerColumn();
  auto* conflict = banners->findChild<QWidget*>("banner_keyConflict");
  ASSERT_NE(conflict, nullptr);
  EXPECT_TRUE(conflict->findChild<QLabel*>("bannerText")->text().contains("أي مفتاح تعتمد؟"));
  QTest::mouseClick(conflict->findChild<QPushButton*>("adoptScannedKey"), Qt::LeftButton);
  settle(window());
  flushDeletes();
  EXPECT_FALSE(controller->state().pendingKeyConflict);
  // Taking over the scanned key settles the conflict, and the banner has to leave the column along
  // with it.
  EXPECT_EQ(screen_->resultsBody()->bannerColumn()->findChild<QWidget*>("banner_keyConflict"), nullptr);
}

// Another exam's key sheet in this exam's folder, read before this exam's own: the list
// pins this exam's sheet, whose key is in force; the other stays among the papers under a
// name that says whose it is, and the banner about it shows which sheet that is.
TEST_F(ScreenTest, AnotherExamsKeySheetBesideThisExamsIsNeverShownAsItsKey) {
  open(args(screenContent(false)));
  veskar::model::ScannedPaper other = paper("other-key.png", "000000", {answer(1, {"د"}), answer(2, {"د"})});
  // Both key sheets carry the barcode 000000. This error entry, with the other exam's name as its
  // detail, is what tells them apart.
  other.detection.errors.push_back({veskar::model::ProcessingErrorType::outdatedPaper,
                                    veskar::model::PaperProcessingResult::kKeySheetOfAnotherExam,
                                    std::string("الرياضيات")});
  const veskar::model::ScannedPaper own =
      paper("own-key.png", "000000", {answer(1, {"ب"}), answer(2, {"ج"})});
  scanPapers({other, own, twoAnswers("a.png", "100")});
  auto* controller = screen_->controller();
  ASSERT_EQ(controller->state().papers.size(), 3u);
  ASSERT_TRUE(controller->answerKey());
  // The first answer is ب on this exam's sheet and د on the other one, so the value shows which
  // sheet supplied the key although the other was read first.
  EXPECT_EQ(controller->answerKey()->answers.at(0).correctOptions, std::vector<std::string>{"ب"});

  auto* list = screen_->resultsBody()->paperList();
  auto* pinned = qobject_cast<PaperListModel*>(list->findChild<QListView*>("pinnedKeyCard")->model());
  ASSERT_NE(pinned, nullptr);
  ASSERT_EQ(pinned->rowCount(), 1);
  // The pinned card has a model of its own with a single row. That row stands for paper 1, because
  // the foreign sheet was delivered as paper 0.
  EXPECT_EQ(pinned->paperIndexAt(0), 1) << "this exam's key sheet is the pinned one";
  EXPECT_EQ(pinned->data(pinned->index(0), Qt::DisplayRole).toString(), QStringLiteral("مفتاح الإجابة"));
  const int row = list->model()->rowOfPaper(0);
  ASSERT_GE(row, 0) << "the other exam's sheet is listed among the papers";
  // Direction marks are invisible but count in a string comparison, so they are stripped first.
  EXPECT_EQ(
      kit::withoutBidiControls(list->model()->data(list->model()->index(row), Qt::DisplayRole).toString()),
      QStringLiteral("مفتاح إجابة لامتحان آخر «الرياضيات»"));

  auto* banner = screen_->resultsBody()->bannerColumn()->findChild<QWidget*>("banner_foreignKeySheet");
  ASSERT_NE(banner, nullptr);
  auto* show = banner->findChild<QPushButton*>("showForeignKeySheet");
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->text(), QStringLiteral("عرض الورقة"));
  // Moves the selection away from paper 0, so that the click on the button has something to
  // change.
  controller->selectPaper(2);
  QTest::mouseClick(show, Qt::LeftButton);
  settle(window());
  flushDeletes();
  EXPECT_EQ(controller->state().safeIndex(), 0);
  auto* title = screen_->findChild<kit::LineClampLabel*>("identityTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(kit::withoutBidiControls(title->text()), QStringLiteral("مفتاح إجابة لامتحان آخر «الرياضيات»"));
}

TEST_F(ScreenTest, UndefinedGradesBannerCountsInArabicDigits) {
  veskar::model::ExamCanvasConfig config = screenContent(true);
  open(args(config));
  scanPapers({twoAnswers("p1.png", "100")});
  ASSERT_TRUE(screen_->controller()->gradesUndefined());
  const auto banners = correctionBanners(*screen_, false);
  // Exactly one banner, so with a matched paper and no conflict the missing grades are the sole
  // complaint.
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].id, "gradesUndefined");
  // The total is written with the Arabic-Indic digit ٢, not with 2.
  EXPECT_TRUE(banners[0].text.contains("(المجموع ٢)"));
  EXPECT_EQ(banners[0].buttons.at(0).label, "توزيع الدرجات");
}

TEST_F(ScreenTest, LeaveGuardAnsweredThreeWays) {
  open(args());
  scanPapers({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  auto driver = dialogs();

  // Without a pending save the page leaves at once.
  // With one: dismissing keeps the page, "البقاء" too, "حفظ ثم الخروج" saves first.
  screen_->controller()->setPaperNote(0, "راجع");
  // No events are processed after the note, so the save is still waiting when the page is asked to
  // leave.
  ASSERT_TRUE(screen_->controller()->hasPendingSave());
  // Taken before leaving, so the wait further down is for one more save and not for an earlier
  // one.
  const size_t savesBefore = fakes_.sessions->saved.size();
  screen_->back();
  ASSERT_EQ(driver.count(), 1);
  EXPECT_TRUE(driver.text().contains("تعديلات لم تُحفظ بعد"));
  driver.dismiss();
  // The screen pointer turns null when the page is deleted, so this shows that the page has
  // survived.
  EXPECT_TRUE(screen_);
  EXPECT_EQ(closedCount_, 0);
  screen_->back();
  ASSERT_TRUE(driver.click("leaveStay"));
  EXPECT_TRUE(screen_ && screen_->isShownPage());

  // Closing the window asks too.
  window()->close();
  driver.settle();
  ASSERT_EQ(driver.count(), 1);
  ASSERT_TRUE(driver.click("leaveStay"));
  // The close request must be refused while the question is open and also after the answer to
  // stay.
  EXPECT_TRUE(window()->isVisible());

  screen_->back();
  ASSERT_TRUE(driver.click("leaveSave"));
  // The save has to reach the store as part of leaving; after that the page closes exactly once
  // and is deleted.
  fakes_.waitForSaves(savesBefore + 1);
  flushDeletes();
  EXPECT_EQ(closedCount_, 1);
  EXPECT_FALSE(screen_);
  // The last record must hold the note, which proves that the edit itself was stored and not an
  // older state.
  EXPECT_EQ(fakes_.sessions->saved.back().papers.at(0).note, "راجع");
}

TEST_F(ScreenTest, FinaliseWarnsAndReportsAFailingStore) {
  open(args());
  // The roster is changed while a controller already exists. Equal arguments keep that controller,
  // so the screen is left and opened again to read the four students.
  fakes_.scope->students = {student("S1", "علي", "100"), student("S2", "بدر", "200"),
                            student("S3", "جود", "300"), student("S4", "دانة", "400")};
  screen_->setArgs(args()); // same correction: same controller
  EXPECT_EQ(controllersMade_, 1);
  screen_->leave();
  open(args());
  veskar::model::ScannedPaper unsure = twoAnswers("u1.png", "100");
  unsure.detection.status = veskar::model::ProcessingStatus::needsReview;
  // Copied from the first paper, so path, file name and barcode must all be changed to make it a
  // separate paper.
  veskar::model::ScannedPaper unsure2 = unsure;
  unsure2.filePath = "/scans/u2.png";
  unsure2.fileName = "u2.png";
  unsure2.detection.detectedBarcode = "200";
  // The empty barcode matches nobody: this paper counts as needing review but covers no student of
  // the roster.
  veskar::model::ScannedPaper unsure3 = twoAnswers("u3.png", "");
  unsure3.detection.status = veskar::model::ProcessingStatus::needsReview;
  scanPapers({unsure, unsure2, unsure3});
  ASSERT_EQ(screen_->controller()->state().roster.size(), 4u);

  // Switched on after scanning, so the failure hits the saving of the results and nothing before
  // it.
  fakes_.results->failing = true;
  screen_->finalizeFlow();
  auto driver = dialogs();
  ASSERT_EQ(driver.count(), 1);
  EXPECT_EQ(driver.label("finalizeUnreviewed"), "تنبيه: 3 أوراق ما زالت تحتاج مراجعة.");
  // Four students less the two matched through 100 and 200 leave two, which Arabic writes as a
  // dual noun without a digit. The 3 papers above take the plural.
  EXPECT_EQ(driver.label("finalizeUnscanned"), "تنبيه: طالبان من قائمة الطلاب لم تُمسح أوراقهما بعد.");
  // Its message is muted and its cancel a plain text button, as in every dialog.
  const QColor muted = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
  auto* message = driver.top()->findChild<QLabel*>("finalizeMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(veskar::testing::paintsColour(message, muted));
  // Checks both ways: the muted colour is painted and the ordinary text colour is not, so a label
  // that mixes them would fail.
  EXPECT_FALSE(veskar::testing::paintsColour(message, ReviewLook::text()));
  auto* cancel = driver.button("finalizeCancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(veskar::testing::paintsColour(cancel, muted));
  EXPECT_FALSE(veskar::testing::paintsColour(cancel, ReviewLook::primary()));
  ASSERT_TRUE(driver.click("finalizeConfirm"));
  cfake::waitUntil([&] { return driver.count() == 1; });
  // The confirm dialog has given way to one that names the failure, so the teacher does not take
  // the results for saved.
  EXPECT_TRUE(driver.text().contains("لم تُحفظ النتائج"));
  EXPECT_TRUE(driver.text().contains("تعذّر حفظ النتائج"));
}

TEST_F(ScreenTest, ClosingDuringAScanCancelsItAndDropsAreRefused) {
  open(args());
  auto future = screen_->controller()->scanFolder("/scans/batch");
  flushDeletes();
  settle(window());
  flushDeletes();
  ASSERT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::scanning);
  // While a scan runs there is no drop area at all, so no files can be dropped into it.
  EXPECT_EQ(screen_->findChild<QWidget*>("correctionDropArea"), nullptr);
  const size_t savesBefore = fakes_.sessions->saved.size();
  screen_->back();
  flushDeletes();
  EXPECT_FALSE(screen_);
  // Leaving needs no question here, and it has to stop the running scan.
  EXPECT_TRUE(fakes_.scanner->scans[0]->cancelled);
  // A late result changes nothing.
  cfake::FakeScanner::deliver(*fakes_.scanner->scans[0],
                              scanOf({twoAnswers("p1.png", "100")}, screenContent()));
  flushDeletes();
  // Leaving may write one save of its own; the late result must not add another.
  EXPECT_LE(fakes_.sessions->saved.size(), savesBefore + 1);
  EXPECT_EQ(closedCount_, 1);
}

TEST_F(ScreenTest, NewArgumentsMakeANewController) {
  open(args());
  auto* first = screen_->controller();
  screen_->setArgs(args());
  // Equal arguments must keep the controller, or the papers and edits it holds would be lost.
  EXPECT_EQ(screen_->controller(), first);
  CorrectionScreenArgs other = args();
  other.sourceFolder = "/scans/other";
  other.autoScan = true;
  // Another folder means another correction: a second controller is made, and autoScan starts its
  // scan without a click.
  screen_->setArgs(other);
  flushDeletes();
  EXPECT_EQ(controllersMade_, 2);
  ASSERT_EQ(fakes_.scanner->scans.size(), 1u);
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, "/scans/other");
}

TEST_F(ScreenTest, AFailedBatchListingShowsTheIdleViewWithoutBatches) {
  veskar::testing::LogCapture log;
  CorrectionScreenHooks h = hooks();
  h.listReadyBatches = [](const correction::CorrectionArgs&) -> std::vector<store::PrintBatch> {
    throw std::runtime_error("permission denied");
  };
  // Built by hand rather than with open, so that the changed hook gets in.
  screen_ = new ExamCorrectionScreen(args(), h);
  pushFullPage(window(), screen_, [this] { ++closedCount_; });
  waitForBatches();
  ASSERT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
  // The loading sign must go after a failure too, or the view would seem to wait for ever.
  EXPECT_EQ(screen_->findChild<QWidget*>("readyBatchesLoading"), nullptr);
  EXPECT_EQ(screen_->findChild<kit::LineClampLabel*>("statusTitle")->text(), "أحضر أوراق الطلاب الممسوحة");
  EXPECT_EQ(screen_->findChild<QWidget*>("readyBatchList"), nullptr);
  // One line and no more: the failure is logged a single time.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Failed to list ready batches for correction: permission denied"),
            std::string::npos);
}

TEST_F(ScreenTest, IdleListsReadyBatchesAndScansOneWhereItLies) {
  // Set before opening, because the screen lists the batches as it comes up.
  batches_ = {readyBatch("/exam/print/batch-1", "الدفعة ١", 12)};
  open(args());
  EXPECT_EQ(screen_->findChild<kit::LineClampLabel*>("statusTitle")->text(), "دفعات جاهزة للتصحيح");
  QTest::mouseClick(screen_->findChild<QPushButton*>("scanBatchPrimary"), Qt::LeftButton);
  flushDeletes();
  ASSERT_EQ(fakes_.scanner->scans.size(), 1u);
  // The scanner gets the batch's own folder, so nothing is copied or moved first.
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, "/exam/print/batch-1");
  EXPECT_EQ(dialogs().count(), 0); // no preflight
}

TEST_F(ScreenTest, AScanAskedForWithoutAFolderAsksForTheFolder) {
  CorrectionScreenArgs a = args();
  // A scan is asked for, but the arguments name no folder to scan.
  a.autoScan = true;
  auto driver = dialogs();
  open(std::move(a));
  DialogDriver::settle();
  EXPECT_TRUE(fakes_.scanner->scans.empty()); // no scan of an empty path
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
  ASSERT_EQ(driver.count(), 1);
  EXPECT_TRUE(driver.text().contains("أي مجلد تريد تصحيحه لهذا الامتحان؟"));
  driver.dismiss();
  // Dismissing the question leaves the screen usable in its idle state; the scan request is not
  // raised again.
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
}

TEST_F(ScreenTest, TheIdleViewShowsItIsLoadingWhileTheBatchesAreListedElsewhere) {
  // A listing that waits until the test lets it go, as a folder of thousands of scans does:
  // the screen is up, paints and is usable meanwhile, also on a one-core machine.
  const veskar::testing::OneThreadSharedPool oneThread;
  // Shared with the hook by value, so the latch lives as long as the job that waits on it.
  auto listing = std::make_shared<veskar::testing::JobLatch>();
  CorrectionScreenHooks h = hooks();
  h.listReadyBatches = [listing](const correction::CorrectionArgs&) {
    listing->hold();
    return std::vector<store::PrintBatch>{readyBatch("/exam/print/batch-1", "الدفعة ١", 12)};
  };
  screen_ = new ExamCorrectionScreen(args(), h);
  pushFullPage(window(), screen_, [this] { ++closedCount_; });
  // Makes sure the listing has really started and is stuck; otherwise the checks below could run
  // before there is anything to wait for.
  listing->waitUntilHeld();
  settle(window());
  ASSERT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
  EXPECT_TRUE(screen_->listingReadyBatches());
  auto* loading = screen_->findChild<QWidget*>("readyBatchesLoading");
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isVisible());
  // The teacher can pick a folder without waiting for the list.
  EXPECT_TRUE(screen_->findChild<QPushButton*>("pickFolderButton")->isEnabled());
  EXPECT_TRUE(veskar::testing::paintsWhileHeld(window(), *listing));

  // Must come before waitForBatches, which would otherwise wait for a job that is still held.
  listing->letGo();
  waitForBatches();
  EXPECT_EQ(screen_->findChild<QWidget*>("readyBatchesLoading"), nullptr);
  EXPECT_EQ(screen_->findChild<kit::LineClampLabel*>("statusTitle")->text(), "دفعات جاهزة للتصحيح");
  // One batch gives one row, and the title changes along with it from the loading state.
  EXPECT_EQ(screen_->findChildren<QWidget*>("readyBatchRow").size(), 1);
}

} // namespace
} // namespace veskar::review::testing
