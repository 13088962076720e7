// Screenshots of the correction screens (written when VESKAR_SCREENS_DIR is set).
#include "resize_walk.h"
#include "screen_check.h"
#include "screen_fixture.h"
#include "support/long_names.h"

#include "kit/ui/validation_dialogs.h"
#include "review/ui/compact_results_view.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/correction_entry.h"
#include "review/ui/correction_flows.h"
#include "review/ui/correction_insights_panel.h"
#include "review/ui/correction_results_body.h"
#include "review/ui/correction_status_chip.h"
#include "review/ui/correction_top_bar.h"
#include "review/ui/export_dialogs.h"
#include "review/ui/review_queue_view.h"
#include "review/ui/student_picker_sheet.h"
#include "sheet/services/omr_paper_widget.h"

#include <QBuffer>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace veskar::review::testing {
namespace {

using veskar::testing::DialogDriver;

// The exam's printed sheet as a reading's straightened page.
model::ScannedPaper withSheet(model::ScannedPaper paper, const model::ExamCanvasConfig& config) {
  QImage image(sheet::OmrPaperWidget::kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    sheet::OmrPaperWidget(config, 0, sheet::OmrHeaderLayer::full, std::nullopt).paint(painter);
  }
  image = image.scaledToWidth(620, Qt::SmoothTransformation);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  paper.detection.processedImageBytes = std::make_shared<const Bytes>(jpeg.begin(), jpeg.end());
  return paper;
}

namespace longnames = veskar::testing::longnames;

// Each theme in each desktop window.
std::vector<std::pair<bool, veskar::testing::ScreenSize>> correctionShotsLooks() {
  std::vector<std::pair<bool, veskar::testing::ScreenSize>> out;
  for (const bool dark : {false, true})
    for (const auto& size : veskar::testing::screenSizes())
      out.emplace_back(dark, size);
  return out;
}

class CorrectionShots : public ScreenTest {
protected:
  void shoot(const QString& name) {
    dialogs().finishAnimations();
    flushDeletes();
    veskar::testing::checkScreen(shot(window()), name);
  }
  void results() {
    model::ExamCanvasConfig config = screenContent(true);
    config.examName = longnames::kExam;
    fakes_.scope->students = {student("S1", longnames::kStudent, "100"), student("S2", "بدر", "200")};
    fakes_.students->students = fakes_.scope->students;
    screen_ = nullptr;
    open(args(config));
    model::ScannedPaper keySheet = paper("k.png", "000000", {answer(1, {"ج"}), answer(2, {"ب"})});
    // The student's paper was read upside down: its chips are two once it is checked.
    model::ScannedPaper turned = twoAnswers("p1.png", "100");
    turned.detection.errors.push_back({model::ProcessingErrorType::paperRotated, "rotated", std::nullopt});
    scanPapers({withSheet(keySheet, config), withSheet(turned, config),
                withSheet(twoAnswers("p2.png", "999"), config), failedPaper("p3.png"),
                withSheet(twoAnswers("p4.png", "200"), config)});
    screen_->controller()->selectPaper(1); // a student's paper
    flushDeletes();
  }
  // The paper's action bar shows its scroll bar exactly while its buttons do not all fit
  // (and then for as long as they do not). Its six buttons fit at every desktop window;
  // where the seventh of check mode ("التالي") makes them too wide, the bar scrolls them
  // into view. Check mode is left on.
  void expectActionBarScrollsOnlyWhenCut(const veskar::testing::ScreenSize& size) {
    SCOPED_TRACE(size.name);
    auto* body = window()->findChild<CorrectionResultsBody*>();
    ASSERT_NE(body, nullptr);
    for (const bool checking : {false, true}) {
      SCOPED_TRACE(checking ? "check mode" : "reading");
      if (checking) screen_->controller()->toggleEditMode();
      flushDeletes();
      CorrectionActionRow* bar = body->paperActionBar();
      ASSERT_TRUE(bar != nullptr && bar->isVisible());
      auto* area = bar->findChild<QScrollArea*>();
      ASSERT_NE(area, nullptr);
      QWidget* strip = area->widget();
      const auto buttons = strip->findChildren<ActionButton*>();
      ASSERT_EQ(buttons.size(), checking ? 7 : 6);
      QScrollBar* scroll = area->horizontalScrollBar();
      const bool cut = strip->width() > area->viewport()->width();
      EXPECT_EQ(scroll->isVisible(), cut)
          << "the strip is " << strip->width() << " wide in " << area->viewport()->width();
      if (!checking) {
        EXPECT_FALSE(cut);
      }
      // Every button shows whole in the bar's box, at once or with the bar scrolled to
      // one of its ends.
      QSet<ActionButton*> whole;
      for (const int value : {scroll->minimum(), scroll->maximum()}) {
        scroll->setValue(value);
        for (auto* button : buttons) {
          const QRect shown(button->mapTo(area->viewport(), QPoint()), button->size());
          if (area->viewport()->rect().contains(shown)) whole << button;
        }
      }
      scroll->setValue(scroll->minimum());
      for (auto* button : buttons)
        EXPECT_TRUE(whole.contains(button)) << button->action().label.toStdString();
    }
  }
  // The paper's state chips in check mode on a paper already checked (its chip "تم
  // التدقيق" beside the name): the chips' strip shows its scroll bar exactly while the
  // chips do not all fit, every chip shows whole somewhere along the bar, and none is cut
  // by the bar below it.
  void expectStateChipsWhole(const QString& name) {
    SCOPED_TRACE(name.toStdString());
    screen_->controller()->toggleEditMode();
    flushDeletes();
    ASSERT_TRUE(screen_->controller()->state().editMode);
    auto* area = window()->findChild<QScrollArea*>("paneChips");
    ASSERT_TRUE(area != nullptr && area->isVisible());
    const auto chips = area->widget()->findChildren<CorrectionStatusChip*>();
    ASSERT_FALSE(chips.isEmpty());
    EXPECT_EQ(chips.back()->label(), QString::fromUtf8("تم التدقيق"));
    QWidget* viewport = area->viewport();
    QScrollBar* scroll = area->horizontalScrollBar();
    EXPECT_EQ(scroll->isVisible(), area->widget()->width() > viewport->width())
        << "the chips are " << area->widget()->width() << " wide in " << viewport->width();
    EXPECT_LE(area->widget()->height(), viewport->height());
    if (scroll->isVisible()) {
      EXPECT_GT(scroll->mapTo(area, QPoint()).y(), viewport->geometry().bottom())
          << "the scroll bar lies over the chips";
    }
    // Dragged along its bar, the strip shows each chip whole at some point.
    QSet<CorrectionStatusChip*> whole;
    for (int value = scroll->minimum(); value <= scroll->maximum(); ++value) {
      scroll->setValue(value);
      for (auto* chip : chips)
        if (viewport->rect().contains(QRect(chip->mapTo(viewport, QPoint()), chip->size()))) whole << chip;
    }
    scroll->setValue(scroll->minimum());
    for (auto* chip : chips)
      EXPECT_TRUE(whole.contains(chip)) << chip->label().toStdString() << " never shows whole";
    shoot(name);
    screen_->controller()->toggleEditMode();
    flushDeletes();
  }
};

TEST_F(CorrectionShots, ScreenPhasesAndDialogs) {
  for (const auto& [dark, size] : correctionShotsLooks()) {
    useTheme(dark);
    const QString theme = QString("%1-%2").arg(size.name, dark ? "dark" : "light");
    window()->resize(size.size());
    batches_ = {readyBatch("/exam/١_للطباعة/الدفعة ١", "الدفعة ١", 28),
                readyBatch("/exam/٢_الأوراق_الممسوحة", "٢_الأوراق_الممسوحة", 31,
                           store::PrintBatchKind::scannedPapers)};
    open(args());
    shoot("correction-idle-batches-" + theme + ".png");
    auto scan = screen_->controller()->scanFolder("/scans/batch");
    flushDeletes();
    fakes_.scanner->scans.back()->onProgress({12, 31, "IMG_0012.jpg"});
    flushDeletes();
    shoot("correction-scanning-" + theme + ".png");
    cfake::FakeScanner::fail(*fakes_.scanner->scans.back(),
                             std::make_exception_ptr(std::runtime_error("cannot open folder")));
    cfake::waitFor(scan);
    shoot("correction-error-" + theme + ".png");
    screen_->leave();
    flushDeletes();

    results();
    shoot("correction-results-" + theme + ".png");
    // Check mode, left again: the paper is checked, and stays so for the views below.
    expectActionBarScrollsOnlyWhenCut(size);
    screen_->controller()->toggleEditMode();
    flushDeletes();
    expectStateChipsWhole("correction-results-check-" + theme + ".png");
    {
      // The item analysis in the insights column beside the paper, as the teacher opens it.
      auto* insights = window()->findChild<CorrectionInsightsPanel*>();
      ASSERT_NE(insights, nullptr) << theme.toStdString();
      QTabBar* bar = insights->tabs()->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
      ASSERT_EQ(insights->tabs()->currentIndex(), 1);
      shoot("correction-results-items-" + theme + ".png");
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    }
    screen_->finalizeFlow();
    shoot("correction-finalize-" + theme + ".png");
    dialogs().dismiss();

    correction::ValidationReport report;
    report.issues = {{correction::ValidationSeverity::critical, "layout_mismatch",
                      "عدد الأسئلة في ورقة المفتاح الممسوحة (٤٠) لا يطابق عدد أسئلة الامتحان (٣٠)."},
                     {correction::ValidationSeverity::high, "no_answer_key",
                      "لا يوجد مفتاح إجابة — ستظهر الأوراق دون درجات."},
                     {correction::ValidationSeverity::medium, "grades", "لم تُحدَّد درجات الأسئلة."}};
    veskar::kit::showScanPreflightDialog(screen_, report, {});
    shoot("preflight-critical-" + theme + ".png");
    dialogs().dismiss();

    showStudentPickerSheet(
        screen_,
        {student("S1", longnames::kStudent, "100"), student("S2", "بدر سالم", "200"),
         student("S5", "جود أحمد", "500")},
        screen_->controller()->state().papers[2], screen_->controller()->state().papers, {},
        SchoolRoster{[] { return std::optional<std::string>("school-1"); },
                     [](const std::string&, auto done) {
                       done(std::vector<model::Student>{student("S9", longnames::kStudent2, "900"),
                                                        student("S8", "سارة علي", "800")});
                     }});
    shoot("student-picker-" + theme + ".png");
    dialogs().dismiss();
    showExportColumnsSheet(screen_, {});
    shoot("export-columns-" + theme + ".png");
    dialogs().dismiss();
    window()->resize(420, 800);
    flushDeletes();
    showExportColumnsSheet(screen_, {});
    shoot("export-columns-compact-" + theme + ".png");
    dialogs().dismiss();
    window()->resize(size.size());
    flushDeletes();
    screen_->leave();
    flushDeletes();
  }
}

// The paper list's cards, drawn by its rows, cast the theme's card shadow: beside each
// card and in the margin under it the list is darker than the list's own ground (read
// just above its view, where no card's shadow falls), in both themes at the opening and
// the smallest window.
TEST_F(CorrectionShots, PaperCardsCastTheirShadow) {
  for (const bool dark : {false, true})
    for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
      SCOPED_TRACE(QString("%1 %2").arg(size.name, dark ? "dark" : "light").toStdString());
      useTheme(dark);
      window()->resize(size.size());
      results();
      auto* cards = window()->findChild<QListView*>("paperCards");
      ASSERT_NE(cards, nullptr);
      const QImage picture = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      QWidget* viewport = cards->viewport();
      const auto at = [&](QPoint p) { return picture.pixel(viewport->mapTo(window(), p)); };
      const QRgb ground = at(QPoint(2, -3));
      const int count = cards->model()->rowCount();
      ASSERT_GE(count, 2);
      int seen = 0;
      for (int row = 0; row < count; ++row) {
        SCOPED_TRACE(row);
        const QRect r = cards->visualRect(cards->model()->index(row, 0));
        if (r.bottom() + 3 > viewport->height()) break;
        // The card stands 4 px in from its row's sides and top, and the last one 4 px
        // above its row's bottom.
        const int bottom = row == count - 1 ? r.bottom() - 4 : r.bottom();
        const QRgb beside = at(QPoint(r.left() + 2, r.top() + (bottom - r.top()) / 2));
        const QRgb under = at(QPoint(r.center().x(), bottom + 2));
        EXPECT_LT(qGray(beside), qGray(ground)) << "beside: " << QColor(beside).name().toStdString() << " on "
                                                << QColor(ground).name().toStdString();
        EXPECT_LT(qGray(under), qGray(ground)) << "under: " << QColor(under).name().toStdString();
        ++seen;
      }
      EXPECT_GE(seen, 2);
      screen_->leave();
      flushDeletes();
    }
}

TEST_F(CorrectionShots, EntryQueueEditorExportAndCompact) {
  for (const bool dark : {false, true}) {
    useTheme(dark);
    const QString theme = dark ? "-dark" : "-light";
    window()->resize(1280, 800);
    results();
    editKeyFlow(*screen_);
    shoot("key-editor-wide" + theme + ".png");
    dialogs().dismiss();
    window()->resize(1024, 700);
    flushDeletes();
    editKeyFlow(*screen_);
    shoot("key-editor-1024" + theme + ".png");
    dialogs().dismiss();
    window()->resize(1280, 800);
    flushDeletes();
    exportFlow(*screen_);
    shoot("export-chooser" + theme + ".png");
    ASSERT_TRUE(dialogs().click("format_1"));
    shoot("export-filter-pdf" + theme + ".png");
    dialogs().dismiss();
    showExportDoneDialog(screen_, "/exam/٣_النتائج/نتائج علوم الصف الخامس.xlsx", {});
    shoot("export-done" + theme + ".png");
    dialogs().dismiss();
    auto* list = screen_->resultsBody()->findChild<QWidget*>("paperFilterMenu");
    ASSERT_NE(list, nullptr);
    shoot("paper-list-pinned-key" + theme + ".png");
    auto* queue = ReviewQueueView::open(*screen_);
    shoot("review-queue-wide" + theme + ".png");
    queue->close();
    flushDeletes();

    model::SavedScanSession saved;
    saved.label = "دفعة الصباح";
    saved.papers.resize(7);
    saved.expectedPaperCount = 30;
    saved.updatedAt = DateTime::fromEpochMilliseconds(1'720'000'000'000);
    CorrectionEntry::showResumeDialog(window(), saved, {});
    shoot("entry-interrupted-scan" + theme + ".png");
    dialogs().dismiss();
    saved.papers.resize(31);
    CorrectionEntry::showCorrectionChooser(window(), saved, {});
    shoot("entry-saved-chooser" + theme + ".png");
    dialogs().dismiss();

    window()->resize(420, 800);
    flushDeletes();
    shoot("correction-compact-results" + theme + ".png");
    editKeyFlow(*screen_);
    shoot("key-editor-compact" + theme + ".png");
    dialogs().dismiss();
    ASSERT_NE(screen_->compactView(), nullptr);
    screen_->showPapersSheet();
    shoot("correction-compact-papers-sheet" + theme + ".png");
    dialogs().dismiss();
    screen_->compactView()->openBatchSheet();
    shoot("correction-compact-batch-sheet" + theme + ".png");
    dialogs().dismiss();
    queue = ReviewQueueView::open(*screen_);
    shoot("review-queue-compact" + theme + ".png");
    queue->close();
    flushDeletes();
    if (!dark) {
      // The smallest window: the compact results, a paper that could not be read, the
      // papers sheet.
      window()->resize(veskar::testing::kTinyWindow.size());
      flushDeletes();
      shoot("correction-compact-results-400x300" + theme + ".png");
      screen_->controller()->selectPaper(3);
      flushDeletes();
      shoot("correction-compact-failed-400x300" + theme + ".png");
      screen_->showPapersSheet();
      shoot("correction-compact-papers-sheet-400x300" + theme + ".png");
      dialogs().dismiss();
      flushDeletes();
    }
    screen_->leave();
    flushDeletes();
  }
}

} // namespace
} // namespace veskar::review::testing

namespace veskar::review::testing {
namespace {

// The correction's results follow the window through the resize walk, alone and with each
// of the sheets the narrow arrangement opens left open (the papers, the statistics, the
// session's actions), and with the answer key's editor open.
TEST_F(CorrectionShots, ResultsAndTheirSheetsFollowTheResizeWalk) {
  useTheme(false);
  window()->resize(veskar::testing::kOpeningWindow.size());
  results();
  const auto follow = [](const veskar::testing::ScreenSize&) {
    flushDeletes();
    veskar::testing::DialogDriver::settle();
  };
  veskar::testing::walkThroughSizes(window(), "correction-results", follow);
  struct Opening {
    const char* name;
    std::function<void()> open;
  };
  const Opening sheets[] = {
      {"papers", [this] { screen_->showPapersSheet(); }},
      {"statistics", [this] { screen_->showStatisticsSheet(); }},
      {"session", [this] { screen_->compactView()->openBatchSheet(); }},
      {"key-editor", [this] { editKeyFlow(*screen_); }},
  };
  for (const Opening& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    window()->resize(veskar::testing::kNarrowTallWindow.size());
    flushDeletes();
    ASSERT_NE(screen_->compactView(), nullptr);
    sheet.open();
    veskar::testing::DialogDriver::settle();
    ASSERT_EQ(dialogs().count(), 1);
    veskar::testing::walkThroughSizes(window(), QString("correction-%1-sheet").arg(sheet.name), follow);
    while (dialogs().count() > 0)
      dialogs().dismiss();
    flushDeletes();
  }
  screen_->leave();
  flushDeletes();
}

} // namespace
} // namespace veskar::review::testing
