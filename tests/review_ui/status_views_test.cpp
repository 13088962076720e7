#include "kit/ui/icon_view.h"
#include "panel_fixture.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/line_clamp_label.h"

#include "review/ready_batch_display.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_status_views.h"
#include "review/ui/correction_top_bar.h"
#include "review/ui/desktop_results_pane.h"
#include "review/ui/status_scaffold.h"

#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "support/glyph_direction.h"
#include "support/painted_colour.h"
#include "support/scored_papers.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;

namespace {

QString statusViewsTextIn(QWidget* root, const QString& name) {
  auto* label = root->findChild<kit::LineClampLabel*>(name);
  return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

store::PrintBatch batch(const char* label, std::vector<const char*> files,
                        store::PrintBatchKind kind = store::PrintBatchKind::print) {
  store::PrintBatch b;
  b.label = label;
  b.kind = kind;
  b.dirPath = std::string("/exams/") + label;
  for (const char* f : files) {
    store::ResultPaper p;
    p.path = std::string("/exams/") + f;
    p.name = f;
    b.papers.push_back(p);
  }
  return b;
}

class StatusViewsTest : public PanelTest {};

TEST_F(StatusViewsTest, IdleViewWithoutAndWithBatches) {
  int picks = 0;
  auto* idle =
      place(new CorrectionIdleView([&] { ++picks; }, std::nullopt, std::vector<store::PrintBatch>{}, {}));
  EXPECT_EQ(statusViewsTextIn(idle, "statusTitle"), "أحضر أوراق الطلاب الممسوحة");
  EXPECT_EQ(idle->findChild<QWidget*>("readyBatchesLoading"), nullptr);
  auto* pick = idle->findChild<QPushButton*>("pickFolderButton");
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->text(), "اختر مجلد الأوراق");
  EXPECT_EQ(pick->font().family(), QApplication::font().family()) << "the button asks for another font";
  QTest::mouseClick(pick, Qt::LeftButton);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(idle->findChild<InfoChip*>(), nullptr); // no active school, no default folder
  EXPECT_EQ(idle->findChildren<QWidget*>("statusStep").size(), 3);
  // The how-to strip reads from the right: each chevron points on to the next step, left.
  const auto chevrons = idle->findChildren<QLabel*>("stepChevron");
  ASSERT_EQ(chevrons.size(), 2);
  for (auto* chevron : chevrons)
    EXPECT_TRUE(veskar::testing::glyphPointsLeft(chevron->pixmap(), true));
  saveScreen(shot(window_.get()), "status-idle-light.png");
  delete idle;

  // Still listing: the folder can be chosen already, and the view says it is loading.
  idle = place(new CorrectionIdleView([&] { ++picks; }, std::nullopt, std::nullopt, {}));
  EXPECT_EQ(statusViewsTextIn(idle, "statusTitle"), "أحضر أوراق الطلاب الممسوحة");
  auto* loading = idle->findChild<QWidget*>("readyBatchesLoading");
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isVisible());
  QTest::mouseClick(idle->findChild<QPushButton*>("pickFolderButton"), Qt::LeftButton);
  EXPECT_EQ(picks, 2);
  saveScreen(shot(window_.get()), "status-idle-loading-light.png");
  delete idle;

  std::vector<store::PrintBatch> batches{batch("الدفعة 1", {"a.png", "b.JPG", "c.pdf", "d.jpeg"}),
                                         batch("ممسوحة", {"x.png"}, store::PrintBatchKind::scannedPapers),
                                         batch("3", {}),
                                         batch("4", {}),
                                         batch("5", {}),
                                         batch("6", {})};
  std::vector<std::string> scanned;
  idle = place(new CorrectionIdleView([&] { ++picks; }, QStringLiteral("/home/teacher/exams/math"), batches,
                                      [&](const store::PrintBatch& b) { scanned.push_back(b.label); }));
  EXPECT_EQ(statusViewsTextIn(idle, "statusTitle"), "دفعات جاهزة للتصحيح");
  const auto rows = idle->findChildren<QWidget*>("readyBatchRow");
  ASSERT_EQ(rows.size(), 4);
  // The batch's label in its own run (its marks aside).
  EXPECT_EQ(kit::withoutBidiControls(statusViewsTextIn(rows[0], "batchTitle")), "أوراق مطبوعة — الدفعة 1");
  EXPECT_EQ(statusViewsTextIn(rows[0], "batchCount"), "3 أوراق"); // the PDF is not counted
  EXPECT_EQ(statusViewsTextIn(rows[1], "batchTitle"), "أوراق ممسوحة — ممسوحة");
  // Each kind shows its symbol: a printed batch a document, scanned papers the document
  // scanner; a symbol only, no button and no stop of the keys.
  const auto kindSymbol = [](QWidget* row) {
    EXPECT_EQ(row->findChildren<QAbstractButton*>().size(), 1); // "تصحيح الآن" alone
    return row->findChild<kit::IconView*>("batchKindIcon")->name().view();
  };
  EXPECT_EQ(kindSymbol(rows[0]), "description");
  EXPECT_EQ(kindSymbol(rows[1]), "document_scanner");
  EXPECT_EQ(statusViewsTextIn(idle, "olderBatches"), "ودفعتان أقدم في مجلد الامتحان");
  EXPECT_EQ(idle->findChildren<QPushButton*>("scanBatchPrimary").size(), 1);
  EXPECT_EQ(idle->findChildren<QPushButton*>("scanBatchTonal").size(), 3);
  QTest::mouseClick(rows[1]->findChild<QPushButton*>("scanBatchTonal"), Qt::LeftButton);
  EXPECT_EQ(scanned, std::vector<std::string>{"ممسوحة"});
  auto* chip = idle->findChild<InfoChip*>();
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->text(), "الافتراضي: /home/teacher/exams/math");
  saveScreen(shot(window_.get()), "status-idle-batches-light.png");
}

// The idle view's "الافتراضي:" chip names where the papers go: a folder path too long for
// the chip keeps its end, the exam's own folder, and drops the home and Documents part,
// with the "…" at the left end of the path; one that fits is whole.
TEST_F(StatusViewsTest, TheDefaultFolderChipKeepsTheExamsFolder) {
  const QString folder =
      QString::fromUtf8("/home/teacher/Documents/فيسكار/مدرسة النور/الامتحانات/امتحان الرياضيات النهائي");
  for (const int width : {1200, 400}) {
    SCOPED_TRACE(width);
    resizeWindow(width, 800);
    auto* idle = place(new CorrectionIdleView([] {}, folder, std::vector<store::PrintBatch>{}, {}));
    auto* chip = idle->findChild<InfoChip*>();
    ASSERT_NE(chip, nullptr);
    EXPECT_LE(chip->width(), 320);
    const QString shown = chip->shownText();
    ASSERT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("/امتحان الرياضيات النهائي"))) << shown.toStdString();
    EXPECT_TRUE(folder.endsWith(shown.mid(1)));
    // The path's left end, on the pill's fill: the ellipsis.
    const QImage path = chip->grab().toImage().copy(8, chip->height() / 2 - 9, chip->width() / 3, 18);
    EXPECT_TRUE(veskar::testing::drawnEndIsShortMark(
        path, chip->fontMetrics().horizontalAdvance(QChar(0x2026)), Qt::LeftEdge));
    delete idle;
  }
}

TEST_F(StatusViewsTest, ScanningViewFollowsProgress) {
  int stops = 0;
  auto* none = place(new CorrectionScanningView(std::nullopt, [&] { ++stops; }));
  EXPECT_EQ(statusViewsTextIn(none, "statusTitle"), "جارٍ التحضير…");
  auto* ring = none->findChild<ProgressRing*>();
  EXPECT_TRUE(ring->spinning());
  EXPECT_EQ(ring->centreText(), "");
  EXPECT_EQ(none->findChild<QProgressBar*>()->maximum(), 0); // indeterminate
  EXPECT_EQ(none->findChild<InfoChip*>(), nullptr);
  QTest::mouseClick(none->findChild<QPushButton*>("stopScanButton"), Qt::LeftButton);
  EXPECT_EQ(stops, 1);
  delete none;

  auto* zero = place(new CorrectionScanningView(correction::ScanProgress{0, 0, ""}, {}));
  EXPECT_EQ(zero->findChild<ProgressRing*>()->fraction(), 0.0);
  EXPECT_EQ(statusViewsTextIn(zero, "statusMessage"), "يتم الآن تحليل الأوراق وكشف الإجابات…");
  delete zero;

  auto* three = place(new CorrectionScanningView(correction::ScanProgress{3, 10, "scan-003.jpg"}, {}));
  EXPECT_DOUBLE_EQ(*three->findChild<ProgressRing*>()->fraction(), 0.3);
  EXPECT_EQ(three->findChild<ProgressRing*>()->centreText(), "3/10");
  EXPECT_EQ(statusViewsTextIn(three, "statusMessage"), "تمّت معالجة 3 من 10 أوراق");
  EXPECT_EQ(three->findChild<QProgressBar*>()->value(), 300);
  EXPECT_EQ(three->findChild<InfoChip*>()->text(), "scan-003.jpg");
  saveScreen(shot(window_.get()), "status-scanning-light.png");
  // The next page's report changes the same parts in place.
  ring = three->findChild<ProgressRing*>();
  three->setProgress(correction::ScanProgress{4, 10, "scan-004.jpg"});
  EXPECT_EQ(three->findChild<ProgressRing*>(), ring);
  EXPECT_EQ(ring->centreText(), "4/10");
  EXPECT_DOUBLE_EQ(*ring->fraction(), 0.4);
  EXPECT_EQ(statusViewsTextIn(three, "statusMessage"), "تمّت معالجة 4 من 10 أوراق");
  EXPECT_EQ(three->findChild<QProgressBar*>()->value(), 400);
  EXPECT_EQ(three->findChild<InfoChip*>()->text(), "scan-004.jpg");
  // A report without a file, and then none at all, show what a new view would.
  three->setProgress(correction::ScanProgress{5, 10, ""});
  EXPECT_EQ(three->findChildren<InfoChip*>().size(), 0);
  EXPECT_EQ(three->findChild<ProgressRing*>()->centreText(), "5/10");
  three->setProgress(std::nullopt);
  EXPECT_EQ(statusViewsTextIn(three, "statusTitle"), "جارٍ التحضير…");
  EXPECT_TRUE(three->findChild<ProgressRing*>()->spinning());
  EXPECT_EQ(three->findChildren<QProgressBar*>().size(), 1);
  EXPECT_EQ(three->findChild<QProgressBar*>()->maximum(), 0);
  delete three;

  // One blue for one progress: the bar's filled part is the ring's blue, in both themes.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    auto* view = place(new CorrectionScanningView(correction::ScanProgress{5, 10, ""}, {}));
    auto* bar = view->findChild<QProgressBar*>();
    const QImage seen = bar->grab().toImage();
    int ringBlue = 0;
    for (int x = 0; x < seen.width(); ++x)
      if (seen.pixelColor(x, seen.height() / 2).rgb() == QColor::fromRgba(colors::accent).rgb()) ++ringBlue;
    EXPECT_GE(ringBlue, seen.width() / 2 - 8) << "half the bar is filled in the ring's blue";
    delete view;
  }
}

TEST_F(StatusViewsTest, ErrorViewAndLongPathChip) {
  auto* bare = place(new CorrectionErrorView({}, {}, QString()));
  EXPECT_EQ(statusViewsTextIn(bare, "statusMessage"), "حدث خطأ غير متوقع أثناء المعالجة.");
  EXPECT_EQ(bare->findChild<QWidget*>("errorDetails"), nullptr);
  delete bare;
  auto* detailed =
      place(new CorrectionErrorView("تعذر فتح المجلد", {}, QStringLiteral("std::filesystem error: EACCES")));
  auto* toggle = detailed->findChild<QToolButton*>("errorDetailsToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->text(), "تفاصيل تقنية");
  auto* text = detailed->findChild<QWidget*>("errorDetailsText");
  EXPECT_FALSE(text->isVisible());
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->layoutDirection(), Qt::LeftToRight);
  saveScreen(shot(window_.get()), "status-error-light.png");
  delete detailed;

  auto* chip = place(new InfoChip("folder", "/very/long/path/to/the/exam/folder/of/the/school/"
                                            "year/term/subject/class/scans/batch-final"));
  chip->setFixedWidth(200);
  settle(window_.get());
  const QString shown = chip->shownText();
  ASSERT_LT(shown.size(), chip->text().size());
  // Cut at its start, so that its end, the folder itself, stays in view.
  EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(chip->text().endsWith(shown.mid(1))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("/batch-final"));

  // A path that fits at the chip's own width is shown whole, with or without a label:
  // the width asked for is the path as it is drawn, piece by piece.
  for (const QString& path :
       {QStringLiteral("/home/teacher/exams/math"), QStringLiteral("C:\\اختبارات\\الرياضيات"),
        QStringLiteral("/srv/مدرسة النور/أوراق/الصف الثالث")}) {
    for (const QString& label : {QString(), QStringLiteral("الافتراضي:")}) {
      auto* fitted = place(new InfoChip("folder", label, path));
      fitted->setFixedWidth(fitted->sizeHint().width()); // as the centred chip of the idle view stands
      settle(window_.get());
      EXPECT_EQ(fitted->shownText(), path) << path.toStdString() << " with label " << label.toStdString();
    }
  }
}

TEST_F(StatusViewsTest, TopBarLabelsAtSixHundredAndDisabledActions) {
  int taps = 0;
  const auto action = [](kit::IconName s, const char* label, std::function<void()> tap,
                         std::optional<QColor> color = std::nullopt, bool active = false) {
    return CorrectionAction{kit::icon(s.view(), Qt::black), label, std::move(tap), color, active};
  };
  std::vector<CorrectionAction> actions{action("refresh", "تحديث", [&] { ++taps; }),
                                        action("stop_circle", "إيقاف", {}),
                                        action(
                                            "insert_drive_file", "نشط", [] {}, std::nullopt, true),
                                        action(
                                            "stop_circle", "حذف", [] {}, QColor::fromRgba(0xFFEF4444))};
  auto* bar = place(new CorrectionTopBar("امتحان الرياضيات", actions, {}));
  bar->setFixedWidth(600);
  settle(window_.get());
  auto buttons = bar->buttons();
  ASSERT_EQ(buttons.size(), 4);
  EXPECT_FALSE(buttons[0]->iconOnly());
  EXPECT_EQ(bar->height(), 64);
  bar->setFixedWidth(599);
  settle(window_.get());
  buttons = bar->buttons();
  ASSERT_EQ(buttons.size(), 4);
  EXPECT_TRUE(buttons[0]->iconOnly());
  EXPECT_EQ(buttons[0]->size(), QSize(46, 46));

  ActionButton* disabled = buttons[1];
  EXPECT_FALSE(disabled->isEnabled());
  EXPECT_NEAR(disabled->foreground().alphaF(), 0.35, 0.01);
  QTest::mouseClick(disabled, Qt::LeftButton);
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  // The hover timer still runs on a disabled button.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(disabled, &enter);
  EXPECT_TRUE(disabled->tooltipTimer()->isActive());
  EXPECT_EQ(disabled->tooltipTimer()->interval(), 500);

  EXPECT_EQ(buttons[2]->foreground(), Tone::of(colors::accent));
  EXPECT_NEAR(buttons[2]->background().alphaF(), 0.12, 0.01);
  EXPECT_NEAR(buttons[3]->background().alphaF(), 0.10, 0.01);
  // The centre of the actions lies at the bar's centre.
  const int left = buttons[3]->mapTo(bar, QPoint(0, 0)).x();
  const int right = buttons[0]->mapTo(bar, QPoint(buttons[0]->width(), 0)).x();
  EXPECT_NEAR((left + right) / 2.0, bar->width() / 2.0, 40);

  // An English exam's name cut in a narrow bar loses its end at the right, where the "…"
  // stands.
  bar->setTitle(QStringLiteral("Mathematics Final Examination for the Twelfth Grade"));
  bar->setFixedWidth(400);
  settle(window_.get());
  auto* title = bar->findChild<kit::LineClampLabel*>("topBarTitle");
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(title->isElided());
  const QImage shot = window_->grab(QRect(title->mapTo(window_.get(), QPoint()), title->size())).toImage();
  EXPECT_EQ(veskar::testing::drawnShortMarkEnd(shot, title->fontMetrics().horizontalAdvance(QChar(0x2026))),
            Qt::RightEdge);
}

// The active action's symbol and tint are the stated blue, and the red delete action's
// symbol and tint its stated red, in both themes: each reads (3:1) on the button. Only
// the words under them take the shade that reads as text.
TEST_F(StatusViewsTest, ActionSymbolsAndTintsKeepTheirStatedColour) {
  struct Case {
    const char* label;
    bool active;
    std::optional<QColor> color;
    Argb stated;
    double tint;
  };
  const Case cases[] = {{"نشط", true, std::nullopt, 0xFF3B82F6, 0.12},
                        {"حذف", false, QColor::fromRgba(0xFFF44336), 0xFFF44336, 0.10}};
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    std::vector<CorrectionAction> actions;
    for (const Case& c : cases)
      actions.push_back({kit::icon("delete", Qt::black), c.label, [] {}, c.color, c.active});
    auto* bar = place(new CorrectionTopBar("امتحان", actions, {}));
    bar->setFixedWidth(700);
    settle(window_.get());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      ActionButton* button = bar->button(QString::fromUtf8(c.label));
      ASSERT_NE(button, nullptr);
      const QColor stated = QColor::fromRgba(c.stated);
      const QColor fill =
          QColor::fromRgba(kit::over(kit::withOpacity(c.stated, c.tint), Tone::surface().rgba()));
      EXPECT_EQ(button->iconColor(), stated);
      // The tint, read inside the button's rounded box over what its corner shows.
      const QImage shown =
          window_->grab(QRect(button->mapTo(window_.get(), QPoint(0, 0)), button->size())).toImage();
      const QColor tinted =
          QColor::fromRgba(kit::over(kit::withOpacity(c.stated, c.tint), shown.pixel(0, 0)));
      EXPECT_LE(veskar::testing::colourDistance(shown.pixelColor(button->width() / 2, 3), tinted), 6);
      EXPECT_TRUE(veskar::testing::paintsColour(button, stated)) << "the symbol in the stated colour";
      EXPECT_NE(button->foreground(), stated);
      EXPECT_GE(kit::contrastRatio(button->foreground().rgba(), fill.rgba()), 4.5);
    }
    delete bar;
  }
  useTheme(false);
}

TEST_F(StatusViewsTest, DesktopPaneRailsHintAndReplacement) {
  int finishes = 0;
  const auto inputs = [&](model::ScannedPaper scoredPaper, bool edit, bool preview) {
    DesktopPaneInputs in;
    in.paper = std::move(scoredPaper);
    in.editMode = edit;
    in.onToggleEdit = [&] { ++finishes; };
    in.makePaperView = [](const model::ScannedPaper& p) {
      auto* v = new QWidget;
      v->setObjectName(QString::fromStdString("page-" + p.fileName));
      return v;
    };
    in.makeEditHint = [](std::function<void()> onFinish) {
      auto* b = new QPushButton("إنهاء");
      b->setObjectName("editHint");
      QObject::connect(b, &QPushButton::clicked, onFinish);
      return b;
    };
    in.hasProcessedPreview = [preview](const model::ScannedPaper&) { return preview; };
    return in;
  };
  auto* host = place(new DesktopResultsHost);
  host->showPaper(inputs(scoredPaper("a.jpg", total(17, 20)), true, true));
  settle(window_.get());
  EXPECT_NE(host->findChild<QWidget*>("scoreRailStart"), nullptr);
  EXPECT_NE(host->findChild<QWidget*>("scoreRailEnd"), nullptr);
  EXPECT_EQ(host->findChild<QWidget*>("scoreRailStart")->width(), 60);
  auto* hint = host->findChild<QPushButton*>("editHint");
  ASSERT_NE(hint, nullptr);
  QTest::mouseClick(hint, Qt::LeftButton);
  EXPECT_EQ(finishes, 1);
  QPointer<DesktopResultsPane> first = host->pane();

  // The same paper again (an edit, a mode change): the pane and its page view stay,
  // the rest follows the new inputs.
  QPointer<QWidget> page = host->findChild<QWidget*>("page-a.jpg");
  auto again = inputs(scoredPaper("a.jpg"), false, true);
  int updates = 0;
  again.updatePaperView = [&](QWidget* view, const model::ScannedPaper&) {
    EXPECT_EQ(view, page.data());
    ++updates;
  };
  host->showPaper(again);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(host->pane(), first.data());
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(page.isNull());
  EXPECT_EQ(host->findChild<QPushButton*>("editHint"), nullptr); // check mode is off

  host->showPaper(inputs(scoredPaper("b.jpg"), true, false));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(host->pane()->paperKey(), "desktop-b.jpg");
  EXPECT_EQ(host->findChild<QWidget*>("scoreRailStart"), nullptr);
  EXPECT_EQ(host->findChild<QWidget*>("editHint"), nullptr); // the preview is gone
  EXPECT_NE(host->findChild<QWidget*>("page-b.jpg"), nullptr);
}

TEST(ReadyBatchDisplay, TitleJoinsKindAndLabel) {
  EXPECT_EQ(displayTitle(batch("تجربة", {}, store::PrintBatchKind::testScenarios)),
            "أوراق اختبار OMR (تجريبية) — تجربة");
}

} // namespace
