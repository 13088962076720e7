// The correction views in both themes, for review as pictures. With
// VESKAR_SCREENS_DIR set, the images are written there as PNG.
#include "panel_fixture.h"
#include "screen_check.h"
#include "support/long_names.h"
#include "support/mixed_names.h"

#include "review/paper_display_name.h"
#include "review/review_texts.h"
#include "review/ui/compact_results_sheets.h"
#include "review/ui/compact_results_view.h"
#include "review/ui/correction_score_rail.h"
#include "review/ui/correction_status_chip.h"
#include "review/ui/correction_status_views.h"
#include "review/ui/correction_top_bar.h"
#include "review/ui/desktop_results_pane.h"
#include "review/ui/export_choice_dialogs.h"
#include "review/ui/failed_view.h"
#include "review/ui/paper_card_delegate.h"
#include "review/ui/review_queue_cards.h"

#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "support/dialog_driver.h"
#include "support/glyph_direction.h"
#include "support/scored_papers.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;
namespace longnames = veskar::testing::longnames;
using veskar::testing::screenSizes;

namespace {

// The bool parameter is the theme, true for dark, and each test runs once for each value listed at
// the end. Every test calls useTheme itself before it builds a widget: snap only puts the theme
// into the picture's name and does not set it.
class CorrectionScreens : public PanelTest, public ::testing::WithParamInterface<bool> {
protected:
  QString theme() const { return GetParam() ? "dark" : "light"; }
  // Pictures the whole window and not just the widget last placed, so a sheet or dialog standing
  // over the window is in it too. The name comes without theme or ending: "paper-list" in the dark
  // run becomes "paper-list-dark.png", which keeps the two runs from writing over each other.
  void snap(const QString& name) {
    veskar::testing::checkScreen(shot(window_.get()), QString("%1-%2.png").arg(name, theme()));
  }
};

// Works on its own copy of the paper and returns it linked to a student. The name serves as the id
// as well, so two papers given the same name count as the same student.
veskar::model::ScannedPaper student(veskar::model::ScannedPaper p, const char* name, const char* number) {
  veskar::model::Student s;
  s.id = name;
  s.name = name;
  s.academicNumber = number;
  p.matchedStudent = s;
  return p;
}

// The order matters, as the tests pick papers by position: 0 is scored with the long student name,
// 1 absent, 2 flagged with a note and in need of review, 3 the key sheet, 4 a scan with no
// student. Put a new paper at the end, or change the indexes used below with it.
std::vector<veskar::model::ScannedPaper> classPapers() {
  auto flagged = student(scoredPaper("c.jpg", total(9, 20, 9, 8, 2, 1)), "ليلى حسن", "2024003");
  flagged.note = "راجع السؤال 7";
  flagged.detection.status = veskar::model::ProcessingStatus::needsReview;
  auto key = scoredPaper("key.jpg");
  // Neither this paper nor the plain scan after it has a student; the barcode is what tells them
  // apart here.
  key.detection.detectedBarcode = "000000";
  return {student(scoredPaper("a.jpg", total(17.5, 20, 17, 2, 1, 0)), longnames::kStudent, "2024001"),
          absent(student(scoredPaper("b.jpg", total(12, 20)), "محمد علي", "2024002")), flagged, key,
          scoredPaper("scan-009.jpg")};
}

// Four actions that differ in what they carry: the second alone sets the closing flag, the third
// has an empty callback, and the last alone has a colour of its own. The other callbacks do
// nothing, so a press would change nothing in the picture.
std::vector<CorrectionAction> actions() {
  const auto icon = [](kit::IconName s) { return kit::icon(s.view(), Qt::black); };
  return {{icon("refresh"), "إعادة الكشف", [] {}, std::nullopt, false},
          {icon("auto_awesome"), "تدقيق", [] {}, std::nullopt, true},
          {icon("description"), "ملاحظة", {}, std::nullopt, false},
          {icon("stop_circle"), "حذف", [] {}, QColor::fromRgba(0xFFEF4444), false}};
}

// A flat grey area in place of the paper's picture. It is made without a parent, so whoever
// receives it has to take it over.
QWidget* fakePage() {
  auto* page = new QWidget;
  // A plain child widget does not paint its own background; without this the grey set below would
  // not show.
  page->setAutoFillBackground(true);
  QPalette pal = page->palette();
  pal.setColor(QPalette::Window, QColor(230, 230, 230));
  page->setPalette(pal);
  return page;
}

TEST_P(CorrectionScreens, PaperListChipsAndPane) {
  useTheme(GetParam());
  // The delegate's lookup below hands out pointers into this vector, so it must neither grow nor
  // go away while the list view stands.
  auto papers = classPapers();
  resizeWindow(420, 560);
  QStandardItemModel model;
  // The rows are empty: the model only says how many there are, and the delegate takes the
  // contents from the paper with the same row number.
  for (std::size_t i = 0; i < papers.size(); ++i)
    model.appendRow(new QStandardItem);
  auto* view = place(new QListView);
  view->setItemDelegate(new PaperCardDelegate(
      [&](const QModelIndex& index) {
        // One picture covers both cases of each field: row 0 has the number 12 and the others
        // none, and row 3, the key sheet, is the one row whose last field is false.
        return PaperCardData{&papers[static_cast<std::size_t>(index.row())],
                             index.row() == 0 ? std::optional<int>(12) : std::nullopt, index.row() != 3};
      },
      view));
  view->setModel(&model);
  view->setCurrentIndex(model.index(0, 0));
  snap("paper-list");
  // The view goes before the results pane is placed; its delegate also refers to locals of this
  // test.
  delete view;

  // One host is filled once and then resized through the sizes, so the pictures after the first
  // show a pane that followed the window, not one freshly built for it.
  auto* host = place(new DesktopResultsHost);
  DesktopPaneInputs in;
  // The flagged paper with its note, in check mode, gives the pane the most to show at once.
  in.paper = papers[2];
  in.editMode = true;
  in.actions = actions();
  in.makePaperView = [](const veskar::model::ScannedPaper&) { return fakePage(); };
  in.makeEditHint = [](std::function<void()>) {
    auto* strip = new QPushButton("وضع التدقيق — إنهاء");
    return strip;
  };
  in.hasProcessedPreview = [](const veskar::model::ScannedPaper&) { return true; };
  host->showPaper(in);
  for (const auto& size : screenSizes()) {
    resizeWindow(size.width, size.height);
    snap(QString("desktop-pane-check-%1").arg(size.name));
  }
}

// At each size the views are built anew, and each is deleted before the next is placed, so a
// picture holds a single state.
TEST_P(CorrectionScreens, StatusViewsAndTopBar) {
  useTheme(GetParam());
  for (const auto& size : screenSizes()) {
    resizeWindow(size.width, size.height);
    store::PrintBatch batch;
    batch.label = "الدفعة الأولى";
    auto* idle = place(new CorrectionIdleView({}, QStringLiteral("/home/teacher/exams/math"),
                                              std::vector<store::PrintBatch>{}, {}));
    snap(QString("status-idle-%1").arg(size.name));
    delete idle;
    // Two forms of scanning are shot: with progress known, here 3 of 10 and a file name, and below
    // with none yet.
    auto* scanning = place(new CorrectionScanningView(correction::ScanProgress{3, 10, "scan-003.jpg"}, {}));
    snap(QString("status-scanning-%1").arg(size.name));
    delete scanning;
    auto* waiting = place(new CorrectionScanningView(std::nullopt, {}));
    snap(QString("status-scanning-waiting-%1").arg(size.name));
    delete waiting;
    auto* error = place(new CorrectionErrorView({}, {}, QStringLiteral("EACCES: /scans")));
    // The toggle is found by its object name and clicked, so that the picture is taken with the
    // error's details opened. Renaming it in the view means changing it here.
    error->findChild<QToolButton*>("errorDetailsToggle")->click();
    snap(QString("status-error-%1").arg(size.name));
    delete error;
    auto* empty = place(new CorrectionEmptyView({}));
    snap(QString("status-empty-%1").arg(size.name));
    delete empty;
  }

  // Only the width and name of each size are used. The height stays at 80, so a picture holds
  // little more than the bar itself.
  for (const auto& size : screenSizes({{420, 80, "420"}})) {
    resizeWindow(size.width, 80);
    auto* bar = place(new CorrectionTopBar(longnames::kExam, actions(), {}));
    snap(QString("top-bar-%1").arg(size.name));
    delete bar;
  }
}

// The how-to strip of the waiting correction reads from the right, step by step, with
// each chevron pointing on to the next step on its left.
TEST_P(CorrectionScreens, TheHowToStripPointsOnward) {
  useTheme(GetParam());
  const auto& size = veskar::testing::kOpeningWindow;
  resizeWindow(size.width, size.height);
  auto* idle = place(new CorrectionIdleView({}, QStringLiteral("/home/teacher/exams/math"),
                                            std::vector<store::PrintBatch>{}, {}));
  const auto steps = idle->findChildren<QWidget*>("statusStep");
  ASSERT_EQ(steps.size(), 3);
  // Positions are taken in the window's coordinates, since steps and chevrons need not share a
  // parent and their own x values could not be compared.
  const auto x = [&](QWidget* w) { return w->mapTo(window_.get(), QPoint()).x(); };
  // Reading from the right means that left edges fall from step to step: edges at 800, 500 and 200
  // would pass both checks.
  EXPECT_GT(x(steps[0]), x(steps[1])) << "the first step at the right";
  EXPECT_GT(x(steps[1]), x(steps[2]));
  const auto chevrons = idle->findChildren<QLabel*>("stepChevron");
  ASSERT_EQ(chevrons.size(), 2);
  for (auto* chevron : chevrons) {
    EXPECT_TRUE(chevron->isVisible());
    // The direction is judged from the pixels drawn, not from which icon was asked for, so a glyph
    // mirrored or left unmirrored by mistake is caught.
    EXPECT_TRUE(veskar::testing::glyphPointsLeft(chevron->pixmap(), true)) << "a chevron points right";
  }
  // Each chevron stands between the steps it joins.
  EXPECT_LT(x(chevrons[0]), x(steps[0]));
  EXPECT_GT(x(chevrons[0]), x(steps[1]));
  snap(QString("correction-howto-strip-%1").arg(size.name));
  delete idle;
}

TEST_P(CorrectionScreens, CompactViewAndSheets) {
  useTheme(GetParam());
  resizeWindow(420, 800);
  const auto papers = share(classPapers());
  // Builds and places a compact view round a fresh page. The shots below differ only in the paper
  // and in whether check mode is on.
  const auto view = [&](const veskar::model::ScannedPaper& scoredPaper, bool edit) {
    CompactResultsInputs in;
    in.title = longnames::kExam;
    in.paper = scoredPaper;
    in.papers = papers;
    in.index = 2;
    in.editMode = edit;
    in.reviewCount = 2;
    in.detail = fakePage();
    in.onPrevious = [] {};
    in.onNext = [] {};
    in.makeEditHint = [](std::function<void()>) { return new QPushButton("وضع التدقيق — إنهاء"); };
    return place(new CompactResultsView(in));
  };
  auto* scored = view((*papers)[0], false);
  snap("compact-scored");
  scored->openPaperSheet();
  snap("compact-paper-sheet");
  veskar::testing::DialogDriver(window_.get()).dismiss(); // the sheet stands over the window, not the view
  delete scored;
  flush();
  auto* unscored = view((*papers)[4], false);
  snap("compact-unscored");
  delete unscored;
  flush();
  auto* check = view((*papers)[2], true);
  snap("compact-check");
  // This sheet is left open, as nothing is shot after it.
  check->openBatchSheet();
  snap("compact-batch-sheet");
}

// In the windows of least room: a paper that could not be read, with its reasons and its
// rescan button (the compact results around it are shot with the whole screen).
TEST_P(CorrectionScreens, FailedViewWithLeastRoom) {
  // The dark run ends here, so the parameter is false in all that follows and every picture is a
  // light one.
  if (GetParam()) GTEST_SKIP() << "the light theme shows the layout";
  useTheme(GetParam());
  for (const auto& size : veskar::testing::leastRoomSizes()) {
    resizeWindow(size.width, size.height);
    veskar::model::ProcessingError error;
    error.type = veskar::model::ProcessingErrorType::registrationMarksNotFound;
    error.message = "registration marks";
    // The rescan handler drops the callback it is given, so a rescan started here would never
    // report its end; the test only takes pictures and presses nothing.
    auto* failed = place(new FailedView({error}, 2, [](std::function<void(bool)>) {}));
    snap(QString("failed-view-%1").arg(size.name));
    delete failed;
    flush();
  }
}

TEST_P(CorrectionScreens, ExportDialogsQueueAndChooser) {
  useTheme(GetParam());
  veskar::model::SavedScanSession saved;
  saved.label = "دفعة الصباح";
  // Empty papers are enough to give the session its count of 31.
  saved.papers.resize(31);
  // A fixed time, not the present one, keeps the date the same from run to run. The result is used
  // unchecked, so the text must stay one that parse accepts.
  saved.updatedAt = *DateTime::parse("2025-03-07T10:00:00");
  // Wide, then compact; each dialog is dismissed before the next opens.
  veskar::testing::DialogDriver dialogs(window_.get());
  for (const auto& screen : screenSizes({{420, 800, "compact"}})) {
    const QSize size = screen.size();
    const QString suffix = QString("-") + screen.name;
    resizeWindow(size.width(), size.height());
    // Starts as a real choice on purpose: the empty value expected after the dismissal can then
    // only have come from the callback. Had it started empty, a dialog that never called back
    // would pass as well.
    std::optional<ExportFormat> format = ExportFormat::excel;
    askExportFormat(window_.get(), [&](std::optional<ExportFormat> f) { format = f; });
    snap("export-format-dialog" + suffix);
    dialogs.dismiss();
    flush();
    EXPECT_EQ(format, std::nullopt);
    // The filter dialog and the chooser stand in a window one pixel wider than the format
    // dialog's, such as 421 instead of 420 in the compact round; the next round sets the width
    // afresh.
    resizeWindow(size.width() + 1, size.height());
    askExportFilter(window_.get(), {});
    snap("export-filter-dialog" + suffix);
    dialogs.dismiss();
    flush();
    askCorrectionChoice(window_.get(), saved, {});
    snap("saved-correction-chooser" + suffix);
    dialogs.dismiss();
    flush();
  }
}

TEST_P(CorrectionScreens, ReviewCardsOfEachIssue) {
  useTheme(GetParam());
  using correction::ReviewIssue;
  auto flagged = student(scoredPaper("flagged.jpg"), longnames::kStudent, "2024009");
  flagged.note = "الورقة ممزقة من الطرف";
  auto coded = scoredPaper("coded.jpg");
  coded.detection.detectedBarcode = "4411";
  auto twice =
      scoredPaper("twice.jpg", result({correct(1), question(3, veskar::model::QuestionScoreStatus::duplicate),
                                       question(12, veskar::model::QuestionScoreStatus::duplicate)}));
  // The issue is stated beside each paper and not worked out from it, so a card shows the issue it
  // is told. A paper carries only what its name and detail line may need, such as the note, the
  // barcode or the two questions answered twice.
  const std::pair<veskar::model::ScannedPaper, ReviewIssue> cards[] = {
      {flagged, ReviewIssue::flagged},
      {scoredPaper("scan-004.jpg"), ReviewIssue::failed},
      {scoredPaper("scan-009.jpg"), ReviewIssue::unlinked},
      {coded, ReviewIssue::duplicatePaper},
      {twice, ReviewIssue::duplicateAnswer},
      {scoredPaper("blank.jpg"), ReviewIssue::allBlank},
      {scoredPaper("unsure.jpg"), ReviewIssue::uncertain}};
  // The compact queue's cards at a phone's width; the desktop queue column's rows at its
  // 300 px.
  for (const bool rows : {false, true}) {
    // The list owns its layout and, once they are added, the entries, so deleting it at the end of
    // the round frees them all.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setSpacing(rows ? 2 : 8);
    for (const auto& [p, issue] : cards) {
      const QString name = QString::fromStdString(paperDisplayName(p));
      const auto detail = detailLineOf(p, issue);
      // The two arms make different types, and the cast on one gives the conditional their common
      // base. Only the card takes the detail line and a callback; a row has just the name and the
      // issue.
      QueueEntry* entry =
          rows
              ? static_cast<QueueEntry*>(new QueueRow(name, issue))
              : new QueueCard(name, issue,
                              detail ? std::optional<QString>(QString::fromStdString(*detail)) : std::nullopt,
                              {});
      // Exactly one of the seven entries is selected, so a picture shows it between unselected
      // ones.
      entry->setSelected(issue == ReviewIssue::unlinked);
      column->addWidget(entry);
    }
    // The stretch takes up the height left over in the 800 px window; without it the entries would
    // be spread or pulled tall.
    column->addStretch(1);
    place(list);
    resizeWindow(rows ? 300 : 420, 800);
    snap(rows ? "review-rows" : "review-cards-compact");
    delete list;
  }
}

// The names of one kind a correction shows: three students and their numbers, a flagged
// paper's note, a scan no student is linked to, the exam and a saved batch.
struct CorrectionNames {
  // Goes into the failure trace and into the picture names, so it has to differ from row to row
  // and be fit for a file name. The strings are not owned and must outlive the table, as literals
  // do.
  const char* kind;
  const char* students[3];
  // Runs parallel to the students: the number at a position belongs to the student at the same
  // one.
  const char* numbers[3];
  const char* note;
  const char* scan;
  const char* exam;
  const char* batch;
};

// Many names begin or end in a sign with no direction of its own. In a right-to-left line the full
// stop of "Smith, J." would be drawn at the left of the name unless the name is kept apart from
// the text round it. A row added here goes through every picture of the test below.
const CorrectionNames kCorrectionNames[] = {
    {"latin",
     {"Mr. Smith Jr.", "Smith, J.", "(Ali) Hassan."},
     {"2024001", "2024002", "2024003"},
     "Math 1.",
     "20240305.pdf",
     "Math 1.",
     "Grade 3."},
    {"mixed",
     {veskar::testing::kMixedStudent, veskar::testing::kLatinLedStudent, veskar::testing::kBracketLedStudent},
     {"AB-12/3", "2024002", "٢٠٢٤٠٠٣"},
     veskar::testing::kCodeExam,
     veskar::testing::kCopyFile,
     veskar::testing::kLatinLedExam,
     veskar::testing::kMixedFolder},
};

// Students named in Latin letters, or mixing them with Arabic words, digits, signs and
// brackets, beside Arabic ones, a scan no student is linked to, an exam and a batch of
// such names, light: the paper cards, the review queue's cards and rows, the compact view
// with its papers sheet and the saved correction's chooser read each name as it reads
// alone.
TEST_P(CorrectionScreens, UsersNamesReadAsTheyReadAlone) {
  if (GetParam()) GTEST_SKIP() << "the light theme shows the names";
  useTheme(GetParam());
  using correction::ReviewIssue;
  for (const CorrectionNames& names : kCorrectionNames) {
    SCOPED_TRACE(names.kind);
    const QString kind = QString::fromUtf8(names.kind);
    auto flagged =
        student(scoredPaper("b.jpg", total(9, 20, 9, 8, 2, 1)), names.students[1], names.numbers[1]);
    flagged.note = names.note;
    flagged.detection.status = veskar::model::ProcessingStatus::needsReview;
    // Positions are used again below: 0 is the first student, 1 the flagged one, 2 the absent one,
    // 3 an Arabic name for comparison and 4 the scan with no student, which has only its file name
    // to go by.
    const auto papers = share(
        {student(scoredPaper("a.jpg", total(17.5, 20, 17, 2, 1, 0)), names.students[0], names.numbers[0]),
         flagged, absent(student(scoredPaper("c.jpg", total(12, 20)), names.students[2], names.numbers[2])),
         student(scoredPaper("d.jpg", total(15, 20)), "أحمد محمد", "2024004"), scoredPaper(names.scan)});

    resizeWindow(420, 560);
    QStandardItemModel model;
    for (std::size_t i = 0; i < papers->size(); ++i)
      model.appendRow(new QStandardItem);
    auto* view = place(new QListView);
    view->setItemDelegate(new PaperCardDelegate(
        [&](const QModelIndex& index) {
          return PaperCardData{&(*papers)[static_cast<std::size_t>(index.row())], std::nullopt, true};
        },
        view));
    view->setModel(&model);
    snap("paper-list-" + kind);
    delete view;

    for (const bool rows : {false, true}) {
      auto* list = new QWidget;
      auto* column = new QVBoxLayout(list);
      // Each entry is written out as a pair because a braced list needs elements of one type. The
      // three cover a student with a note, a scan without a student and a student with neither
      // note nor flag.
      for (const auto& [p, issue] :
           {std::pair{(*papers)[1], ReviewIssue::flagged}, std::pair{(*papers)[4], ReviewIssue::unlinked},
            std::pair{(*papers)[0], ReviewIssue::uncertain}}) {
        const QString name = QString::fromStdString(paperDisplayName(p));
        const auto detail = detailLineOf(p, issue);
        column->addWidget(
            rows ? static_cast<QueueEntry*>(new QueueRow(name, issue))
                 : new QueueCard(
                       name, issue,
                       detail ? std::optional<QString>(QString::fromStdString(*detail)) : std::nullopt, {}));
      }
      column->addStretch(1);
      place(list);
      resizeWindow(rows ? 300 : 420, 800);
      snap((rows ? "review-rows-" : "review-cards-") + kind);
      delete list;
    }

    // The compact view is placed directly, so it is shot in the wide opening window too, where
    // names have room, and then in 400 x 300, where they have the least.
    for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kTinyWindow}) {
      resizeWindow(size.width, size.height);
      CompactResultsInputs in;
      in.title = QString::fromUtf8(names.exam);
      in.paper = (*papers)[1];
      in.papers = papers;
      // Must be the position of the paper given above, here the flagged one.
      in.index = 1;
      in.reviewCount = 1;
      in.detail = fakePage();
      in.onPrevious = [] {};
      in.onNext = [] {};
      auto* compact = place(new CompactResultsView(in));
      snap(QString("compact-%1-%2").arg(kind, size.name));
      compact->openPaperSheet();
      snap(QString("compact-paper-sheet-%1-%2").arg(kind, size.name));
      veskar::testing::DialogDriver(window_.get()).dismiss();
      delete compact;
      flush();
      veskar::model::SavedScanSession saved;
      // The batch's name is read in the chooser only; the compact view above has the exam's name
      // as its title.
      saved.label = names.batch;
      saved.papers.resize(4);
      saved.updatedAt = *DateTime::parse("2025-03-07T10:00:00");
      askCorrectionChoice(window_.get(), saved, {});
      snap(QString("saved-correction-chooser-%1-%2").arg(kind, size.name));
      veskar::testing::DialogDriver(window_.get()).dismiss();
      flush();
    }
  }
}

// Light runs first. In the test names the light run ends in /0 and the dark one in /1, which is
// what a filter has to name to run a single theme.
INSTANTIATE_TEST_SUITE_P(Themes, CorrectionScreens, ::testing::Values(false, true));

} // namespace
