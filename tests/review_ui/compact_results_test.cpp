/*
 * Builds the compact results view and its two action sheets from made-up scored papers, then
 * checks the widgets that come out: captions, icons, colours, gaps, tab order and painted pixels.
 * Widgets are found by object name and type, so renaming an object in the UI code breaks these
 * lookups even when the screen looks the same. The sheet tests mostly call the sheet builders
 * directly with their own inputs. The last test opens a sheet through the view instead, because
 * the order of closing and acting exists only there.
 */
#include "panel_fixture.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_caption_button.h"
#include "kit/ui/line_clamp_label.h"
#include "review/ui/compact_results_sheets.h"
#include "review/ui/compact_results_view.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_status_chip.h"
#include "review/ui/correction_top_bar.h"

#include "support/mixed_names.h"
#include "support/reads_alone.h"
#include "support/scored_papers.h"
#include "support/tab_walk.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <set>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;

namespace {

QStringList barLabels(QWidget* root) {
  QStringList out;
  // findChildren follows the order of the object tree, not positions on screen, so the lists
  // compared in the tests depend on the order in which the bar holds its buttons.
  for (auto* b : root->findChildren<kit::IconCaptionButton*>("barButton"))
    out << b->text();
  return out;
}

QStringList chipLabels(QWidget* root) {
  QStringList out;
  // The row itself has to exist even when it holds no chips: the paper without an answer key
  // expects an empty list from here, not a missing row.
  for (auto* c : root->findChild<QWidget*>("identityScoreRow")->findChildren<CorrectionStatusChip*>())
    out << c->label();
  return out;
}

class CompactResultsTest : public PanelTest {
protected:
  // Makes a batch of `count` copies of one paper with the view standing at the zero-based `index`.
  // Tests that need a review count, edit mode or a detail widget set those on the returned value
  // before building the view.
  CompactResultsInputs inputs(model::ScannedPaper scoredPaper, int index, int count) {
    // The list copies the paper, so it has to be filled before the paper is moved into the inputs
    // below.
    std::vector<model::ScannedPaper> list(static_cast<std::size_t>(count), scoredPaper);
    CompactResultsInputs in;
    in.title = "امتحان العلوم";
    in.paper = std::move(scoredPaper);
    in.papers = share(std::move(list));
    in.index = index;
    // A neighbour callback is set only where a neighbour exists, and the view's buttons are
    // expected to be enabled to match. With a count of 3, index 0 gets only onNext, index 2 gets
    // only onPrevious (2 + 1 is not below 3), and a lone paper gets neither.
    if (index > 0) in.onPrevious = [] {};
    if (index + 1 < count) in.onNext = [] {};
    return in;
  }
};

TEST_F(CompactResultsTest, PositionAndNeighbourButtons) {
  // Paper 3 of 12 reads "٣ / ١٢" from the left in the right-to-left page, never "١٢ / ٣".
  const QString position = positionLabel(2, 12);
  // The label takes a zero-based index, so 2 reads as paper 3. The direction marks and isolates
  // (U+200E, U+2066, U+2069) are removed first, leaving only the visible characters to compare;
  // the drawn order is checked separately below.
  EXPECT_EQ(QString(position).remove(QRegularExpression("[\\x{200E}\\x{2066}\\x{2069}]")), "٣ / ١٢");
  // U+0663 is the digit three of the position and U+0661 the leading one of twelve, so the check
  // is that the position is painted to the left of the count under a right-to-left layout.
  EXPECT_TRUE(
      veskar::review::testing::drawnLeftOf(position, QFont(), Qt::RightToLeft, QChar(0x0663), QChar(0x0661)));
  resizeWindow(420, 800);
  struct Case {
    int index, count;
    bool previous, next;
  };
  // The first paper of several, the last one, and a batch of a single paper, where both directions
  // are closed.
  for (const Case c : {Case{0, 3, false, true}, Case{2, 3, true, false}, Case{0, 1, false, false}}) {
    auto* view = place(new CompactResultsView(inputs(scoredPaper("a.jpg", total(17, 20)), c.index, c.count)));
    EXPECT_EQ(view->findChild<QToolButton*>("previousPaperButton")->isEnabled(), c.previous);
    EXPECT_EQ(view->findChild<QToolButton*>("nextPaperButton")->isEnabled(), c.next);
    delete view;
  }
}

// The exam's name heads the compact view and the desktop bar as the teacher typed it: it
// reads there exactly as it reads alone, a Latin-led name holding Arabic words too.
TEST_F(CompactResultsTest, TheExamNameReadsAsItReadsAloneInBothBars) {
  resizeWindow(760, 800); // room for each name whole
  for (const char* name : {"Physics (Adv.) 2024.", veskar::testing::kLatinLedExam, veskar::testing::kCodeExam,
                           "الدرس Lesson (4)"}) {
    SCOPED_TRACE(name);
    auto in = inputs(scoredPaper("a.jpg", total(17, 20)), 0, 3);
    in.title = QString::fromUtf8(name);
    auto* view = place(new CompactResultsView(in));
    // The helper answers with a description of the fault, empty when there is none, so a failed
    // comparison prints what went wrong.
    EXPECT_EQ(veskar::testing::readsAloneFault(view->findChild<QWidget*>("compactTitle"), in.title), "");
    delete view;
    auto* bar = place(new CorrectionTopBar(QStringLiteral("امتحان"), {}, {}));
    // The bar is built with another title first, so this covers a title changed later and not just
    // the one given to the constructor.
    bar->setTitle(in.title);
    EXPECT_EQ(veskar::testing::readsAloneFault(bar->findChild<QWidget*>("topBarTitle"), in.title), "");
    delete bar;
  }
}

TEST_F(CompactResultsTest, BottomBarAndScoreRow) {
  resizeWindow(420, 800);
  auto in = inputs(scoredPaper("a.jpg", total(17, 20)), 0, 12);
  auto* view = place(new CompactResultsView(in));
  // Three buttons, with no review entry, because reviewCount was left at its default. The number
  // in the papers caption is the batch size of 12.
  EXPECT_EQ(barLabels(view), (QStringList{"إجراءات الورقة", "الأوراق (12)", "الإحصائيات"}));
  EXPECT_EQ(view->findChild<kit::LineClampLabel*>("scoreText")->text(), "17/20");
  // 17 of 20 is 85%, which is also a pass.
  EXPECT_EQ(chipLabels(view), (QStringList{"85%", "ناجح"}));
  delete view;

  in = inputs(scoredPaper("b.jpg", total(17.5, 20)), 0, 12);
  // A count of papers to review adds a fourth button in second place, with the count in its
  // caption.
  in.reviewCount = 5;
  int edits = 0;
  in.editMode = true;
  in.onToggleEditMode = [&] { ++edits; };
  // The view calls this factory with the callback that ends editing. The button only forwards its
  // click there, so the counter shows whether that callback leads back to onToggleEditMode.
  in.makeEditHint = [](std::function<void()> onFinish) {
    auto* b = new QPushButton("إنهاء");
    b->setObjectName("editHint");
    QObject::connect(b, &QPushButton::clicked, onFinish);
    return b;
  };
  view = place(new CompactResultsView(in));
  EXPECT_EQ(barLabels(view), (QStringList{"إجراءات الورقة", "المراجعة (5)", "الأوراق (12)", "الإحصائيات"}));
  // Each bar button shows the symbol of what it opens: a document, a flag, a grid, insights.
  const auto bar = view->findChildren<kit::IconCaptionButton*>("barButton");
  const kit::IconName barIcons[] = {"description", "flag", "grid_view", "insights"};
  // The loop below indexes both arrays up to 3, so a wrong number of buttons has to stop the test
  // here.
  ASSERT_EQ(bar.size(), 4);
  // The paper's actions stand out in blue: the stated blue on the symbol, which reads
  // there, and the shade that reads as text on the caption.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(bar[i]->iconName() == barIcons[i]) << bar[i]->text().toStdString();
    EXPECT_EQ(bar[i]->iconColor(), i == 0 ? QColor::fromRgba(colors::accent) : Tone::muted());
    EXPECT_EQ(bar[i]->captionColor(), i == 0 ? Tone::of(colors::accent) : Tone::muted());
  }
  EXPECT_EQ(view->findChild<kit::LineClampLabel*>("scoreText")->text(), "17.5/20");
  QTest::mouseClick(view->findChild<QPushButton*>("editHint"), Qt::LeftButton);
  // Exactly one call: a click that toggled edit mode twice would leave it where it started.
  EXPECT_EQ(edits, 1);
  saveScreen(shot(window_.get()), "compact-results-check-light.png");
  delete view;

  // Absence overrides the marks: the paper scored 12 of 20 but shows 0/20, and both chips fall
  // back to a dash instead of a percentage and a result.
  view = place(new CompactResultsView(inputs(absent(scoredPaper("c.jpg", total(12, 20))), 0, 2)));
  EXPECT_EQ(view->findChild<kit::LineClampLabel*>("scoreText")->text(), "0/20");
  EXPECT_EQ(chipLabels(view), (QStringList{"—", "—"}));
  delete view;

  // Without a total there is nothing to score against, so a text about the missing key takes the
  // place of the score and no chips are made.
  view = place(new CompactResultsView(inputs(scoredPaper("d.jpg"), 0, 2)));
  EXPECT_EQ(view->findChild<kit::LineClampLabel*>("noKeyText")->text(), "بدون مفتاح إجابة");
  EXPECT_TRUE(chipLabels(view).isEmpty());
}

TEST_F(CompactResultsTest, ThePillShowsItsUpAndDownMarkAndBarLabelsStayOnOneLine) {
  resizeWindow(420, 800);
  auto in = inputs(scoredPaper("a.jpg", total(17, 20)), 2, 12);
  in.reviewCount = 5;
  auto* view = place(new CompactResultsView(in));
  auto* pill = view->findChild<QPushButton*>("positionPill");
  ASSERT_NE(pill, nullptr);
  ASSERT_FALSE(pill->icon().isNull());
  EXPECT_LE(pill->iconSize().height(), 16); // small
  // QIcon has no equality operator, so both icons are rendered at the same size and pixel ratio
  // and their images compared.
  const auto image = [](const QIcon& icon) { return icon.pixmap(QSize(14, 14), 1.0).toImage(); };
  EXPECT_EQ(image(pill->icon()), image(kit::icon("unfold_more", Tone::muted())));
  EXPECT_EQ(pill->text(), positionLabel(2, 12));

  const auto bar = view->findChildren<kit::IconCaptionButton*>("barButton");
  ASSERT_EQ(bar.size(), 4);
  for (auto* b : bar) {
    // At 420 wide the captions fit, and a tooltip would only repeat them, so none is expected
    // until a caption is cut.
    EXPECT_FALSE(b->isCaptionElided()) << b->text().toStdString();
    EXPECT_TRUE(b->toolTip().isEmpty());
  }
  // Kept from the wide layout: a caption that wrapped onto a second line in the narrow window
  // would show up as a taller button.
  const int height = bar[0]->height();
  // Too narrow for the labels: each is cut on its one line and shows whole on hover.
  resizeWindow(240, 800);
  settle(window_.get());
  int cut = 0;
  for (auto* b : bar) {
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_EQ(b->height(), height);
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->shownCaption()), b->width());
    // Short captions may still fit at 240, so an uncut one is checked for height and width only.
    // The count after the loop makes sure at least one was cut, or the ellipsis and tooltip checks
    // would pass without having run.
    if (!b->isCaptionElided()) continue;
    ++cut;
    // Direction controls can stand after the last visible character, which would hide the ellipsis
    // from endsWith.
    const QString shown = kit::withoutBidiControls(b->shownCaption());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)) || shown.endsWith("...")) << shown.toStdString();
    EXPECT_EQ(b->toolTip(), b->text());
  }
  EXPECT_GE(cut, 1);
  delete view;
}

QStringList rowTitles(QWidget* root) {
  QStringList out;
  for (auto* r : root->findChildren<CompactResultsActionRow*>("sheetRow"))
    out << r->text();
  return out;
}

// Matches the whole caption and gives null when no row has it. Some captions change with state, so
// look a row up by what it says at that moment: the finalize row is "إنهاء وحفظ النتائج" before
// finalizing and "منتهي — إعادة الإنهاء" after.
CompactResultsActionRow* rowNamed(QWidget* root, const QString& title) {
  for (auto* r : root->findChildren<CompactResultsActionRow*>("sheetRow"))
    if (r->text() == title) return r;
  return nullptr;
}

TEST_F(CompactResultsTest, PaperSheetRows) {
  PaperSheetInputs in;
  in.paper = scoredPaper("a.jpg", total(10, 20, 0, 0, 0, 0));
  int rotations = 0;
  in.onRotate = [&] { ++rotations; };
  std::unique_ptr<QWidget> sheet(compactResultsPaperSheet(in));
  QStringList counts;
  for (auto* c : sheet->findChildren<kit::LineClampLabel*>("breakdownCount"))
    counts << c->text();
  // Zero counts are still listed, all four of them, and in Arabic-Indic digits, unlike the score
  // text, which uses 17/20.
  EXPECT_EQ(counts, (QStringList{"٠", "٠", "٠", "٠"}));
  EXPECT_EQ(rowTitles(sheet.get()).first(), "تدقيق هذه الورقة"); // no link row without canLink
  EXPECT_FALSE(rowTitles(sheet.get()).contains("التالي التي تحتاج انتباهًا"));
  // The callback is set, yet the row is disabled: that comes from the paper having been read
  // upright, and the subtitle gives that reason.
  auto* rotate = rowNamed(sheet.get(), "تدوير الورقة");
  EXPECT_FALSE(rotate->isEnabled());
  EXPECT_EQ(rotate->subtitle(), "الورقة قُرئت باتجاه سليم — لا حاجة للتدوير");
  // The sheet is laid out and shown before the click, so the count staying at 0 is due to the
  // disabled row and not to a click that had no visible target.
  sheet->resize(400, 900);
  sheet->show();
  QTest::mouseClick(rotate, Qt::LeftButton);
  EXPECT_EQ(rotations, 0);

  in.editMode = true;
  in.canLink = true;
  in.paper = absent(scoredPaper("b.jpg", total(10, 20)));
  in.paper.note = "راجع";
  // Replacing the sheet deletes the first one, so `rotate` and the other pointers into it must not
  // be used from here on.
  sheet.reset(compactResultsPaperSheet(in));
  // An absent paper has no breakdown at all, whereas the present one above showed its zeros.
  EXPECT_EQ(sheet->findChild<QWidget*>("breakdown"), nullptr);
  // canLink puts the link row first, and edit mode turns the checking row into its "finish" form
  // and adds the jump to the next paper needing attention.
  EXPECT_EQ(rowTitles(sheet.get()).mid(0, 3),
            (QStringList{"ربط بطالب", "إنهاء تدقيق هذه الورقة", "التالي التي تحتاج انتباهًا"}));
  auto* note = rowNamed(sheet.get(), "تعديل الملاحظة");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->subtitle(), "راجع");
  EXPECT_TRUE(note->active());
}

// The stated gaps: 16 under the sheet's title, 12 under the breakdown; rows stand 4 apart.
TEST_F(CompactResultsTest, SheetGapsUnderTheTitleAndTheBreakdown) {
  PaperSheetInputs in;
  in.paper = scoredPaper("a.jpg", total(10, 20));
  std::unique_ptr<QWidget> paper(compactResultsPaperSheet(in));
  std::unique_ptr<QWidget> batch(compactResultsBatchSheet(BatchSheetInputs{}));
  for (QWidget* sheet : {paper.get(), batch.get()}) {
    sheet->resize(400, 900);
    sheet->show();
    settle(sheet);
    QWidget* body = sheet->findChild<QWidget*>("sheetTitle")->parentWidget();
    // Maps a widget into the coordinates of the title's parent, so that widgets nested at
    // different depths can be measured against each other.
    const auto box = [body](QWidget* w) { return QRect(w->mapTo(body, QPoint(0, 0)), w->size()); };
    // The title and its icon share the heading, so the gap is measured from whichever reaches
    // lower.
    const int titleBottom = std::max(box(sheet->findChild<QWidget*>("sheetTitle")).bottom(),
                                     box(sheet->findChild<QWidget*>("sheetIcon")).bottom());
    const auto rows = sheet->findChildren<CompactResultsActionRow*>("sheetRow");
    ASSERT_GE(rows.size(), 2);
    if (QWidget* breakdown = sheet->findChild<QWidget*>("breakdown")) {
      // QRect::bottom() is the last row inside the box, hence the extra 1: a heading 20 high from
      // y 0 has its bottom at 19, and a breakdown at 36 gives 36 - 19 - 1 = 16.
      EXPECT_EQ(box(breakdown).top() - titleBottom - 1, 16);
      int cellsBottom = 0;
      // Measured from the lowest cell and not from the breakdown's own edge, so space the
      // breakdown keeps under its cells counts towards the 12.
      for (auto* cell : breakdown->findChildren<QWidget*>("breakdownCell"))
        cellsBottom = std::max(cellsBottom, box(cell).bottom());
      EXPECT_EQ(box(rows[0]).top() - cellsBottom - 1, 12);
    } else {
      // With no breakdown, as in the batch sheet, the first row takes its place and the title's
      // gap of 16 applies to it.
      EXPECT_EQ(box(rows[0]).top() - titleBottom - 1, 16);
    }
    EXPECT_EQ(box(rows[1]).top() - box(rows[0]).bottom() - 1, 4);
  }
}

// The bottom bar stands raised on the surface colour: a shadow falls from its top edge
// over the paper above it, in both themes.
TEST_F(CompactResultsTest, TheBottomBarIsRaisedOnTheSurface) {
  resizeWindow(420, 800);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    auto in = inputs(scoredPaper("a.jpg", total(17, 20)), 0, 3);
    auto* paper = new QWidget;
    // The widget has to fill its own background for the flat grey to be painted; the brightness
    // checks below depend on that known colour.
    paper->setAutoFillBackground(true);
    QPalette plain = paper->palette();
    plain.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    paper->setPalette(plain);
    in.detail = paper;
    auto* view = place(new CompactResultsView(in));
    auto* bar = view->findChild<QWidget*>("compactBottomBar");
    ASSERT_NE(bar, nullptr);
    const QImage seen = shot(window_.get());
    const QPoint at = bar->mapTo(window_.get(), QPoint(0, 0));
    // Beside the buttons, at the bar's edge.
    EXPECT_EQ(seen.pixelColor(at.x() + 2, at.y() + bar->height() / 2).rgb(), Tone::surface().rgb());
    // One pixel above the bar lies in the shadow, while 40 above should be clear of it. The exact
    // 0x80 expected there proves the reference is unshaded paper; the near pixel must then be
    // below 124, a margin that a rounding difference cannot meet.
    const int above = qGray(seen.pixel(at.x() + bar->width() / 2, at.y() - 1));
    const int paperGrey = qGray(seen.pixel(at.x() + bar->width() / 2, at.y() - 40));
    EXPECT_EQ(paperGrey, 0x80);
    EXPECT_LT(above, paperGrey - 4) << "the shadow over the paper just above the bar";
    delete view;
  }
}

// Each row shows the symbol of its action, and no two rows of a sheet look alike: delete is
// a bin, rotate and read again differ, the key rows show a key.
TEST_F(CompactResultsTest, SheetRowsShowTheSymbolOfTheirAction) {
  PaperSheetInputs paper;
  paper.paper = scoredPaper("a.jpg", total(10, 20));
  paper.canLink = true;
  std::unique_ptr<QWidget> plain(compactResultsPaperSheet(paper));
  // The same inputs are changed and reused for a second sheet. The first is already built and is
  // still expected to show the rows for the earlier state.
  paper.editMode = true;
  paper.paper.isDesignatedKey = true;
  paper.paper.matchedStudent = model::Student{};
  std::unique_ptr<QWidget> checking(compactResultsPaperSheet(paper));
  std::unique_ptr<QWidget> batch(compactResultsBatchSheet(BatchSheetInputs{}));
  using Expected = std::vector<std::pair<QString, std::string_view>>;
  // The edit mode sheet lists only rows whose caption differs from the plain sheet's. The
  // uniqueness check further down still runs over all the rows, listed or not.
  const std::pair<QWidget*, Expected> sheets[] = {{plain.get(),
                                                   {{"ربط بطالب", "person_add"},
                                                    {"تدقيق هذه الورقة", "touch_app"},
                                                    {"إعادة كشف هذه الورقة", "restart_alt"},
                                                    {"تدوير الورقة", "rotate_right"},
                                                    {"إضافة ملاحظة", "note_add"},
                                                    {"تعيينها كمفتاح الإجابة", "vpn_key"},
                                                    {"حذف هذه الورقة", "delete"}}},
                                                  {checking.get(),
                                                   {{"تغيير الطالب المرتبط", "swap_horiz"},
                                                    {"إنهاء تدقيق هذه الورقة", "edit_off"},
                                                    {"التالي التي تحتاج انتباهًا", "arrow_back"},
                                                    {"إلغاء تعيينها كمفتاح", "vpn_key"}}},
                                                  {batch.get(),
                                                   {{"مفتاح الإجابة والدرجات", "vpn_key"},
                                                    {"تصدير النتائج", "share"},
                                                    {"إضافة أوراق", "folder_open"},
                                                    {"إعادة تصحيح الدفعة", "refresh"},
                                                    {"إنهاء وحفظ النتائج", "task_alt"},
                                                    {"حذف نتيجة التصحيح", "delete"}}}};
  for (const auto& [sheet, expected] : sheets) {
    for (const auto& [title, icon] : expected) {
      auto* row = rowNamed(sheet, title);
      ASSERT_NE(row, nullptr) << title.toStdString();
      EXPECT_EQ(row->icon().view(), icon) << title.toStdString();
    }
    // A fresh set for each sheet, since the key symbol rightly appears in all three; only a repeat
    // within one sheet is a failure, seen as an insert that adds nothing.
    std::set<std::string_view> seen;
    for (auto* row : sheet->findChildren<CompactResultsActionRow*>("sheetRow"))
      EXPECT_TRUE(seen.insert(row->icon().view()).second)
          << row->text().toStdString() << " shares its symbol " << row->icon().view() << " with another row";
  }
}

// By keys a sheet is its rows: the title's symbol takes no stop, every enabled row is
// reached from the top down, and a row that cannot run now is passed over.
TEST_F(CompactResultsTest, TabGoesThroughTheSheetRowsAlone) {
  PaperSheetInputs paper;
  paper.paper = scoredPaper("a.jpg", total(10, 20));
  paper.canLink = true;
  BatchSheetInputs batchInputs;
  // Gives the batch sheet a disabled row, so the walk has something to pass over.
  batchInputs.canRescan = false;
  std::unique_ptr<QWidget> sheets[] = {std::unique_ptr<QWidget>(compactResultsPaperSheet(paper)),
                                       std::unique_ptr<QWidget>(compactResultsBatchSheet(batchInputs))};
  for (auto& sheet : sheets) {
    sheet->resize(400, 900);
    sheet->show();
    sheet->activateWindow();
    // Key focus only moves in an active window, so the walk cannot start before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    QList<QWidget*> enabled;
    for (auto* row : sheet->findChildren<CompactResultsActionRow*>("sheetRow"))
      if (row->isEnabled()) enabled << row;
    ASSERT_GE(enabled.size(), 4);
    // Starting on the last enabled row makes the next Tab wrap round to the top, so the recorded
    // stops can be compared with `enabled` in the same order.
    enabled.back()->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> stops = veskar::testing::walkTab(sheet.get());
    EXPECT_EQ(veskar::testing::tabFaults(sheet.get(), stops), QStringList());
    EXPECT_EQ(stops, enabled);
  }
}

TEST_F(CompactResultsTest, BatchSheetAndCloseBeforeAction) {
  BatchSheetInputs in;
  in.finalized = true;
  std::unique_ptr<QWidget> sheet(compactResultsBatchSheet(in));
  auto* rescan = rowNamed(sheet.get(), "إعادة تصحيح الدفعة");
  EXPECT_FALSE(rescan->isEnabled());
  EXPECT_EQ(rescan->subtitle(), "لا توجد دفعة محفوظة لإعادة مسحها");
  auto* finalize = rowNamed(sheet.get(), "منتهي — إعادة الإنهاء");
  ASSERT_NE(finalize, nullptr);
  // Finalizing does not lock the batch: the row changes its caption and takes the success colour
  // but can be used again.
  EXPECT_TRUE(finalize->isEnabled());
  EXPECT_EQ(finalize->accent(), Tone::of(colors::success));

  // Through the view: the sheet is hidden before the screen's action runs, with the
  // values of the moment it opened.
  resizeWindow(420, 800);
  // The local variable hides the fixture's method of the same name, even within its own
  // initializer, so the call needs `this->`.
  auto inputs = this->inputs(scoredPaper("a.jpg", total(17, 20)), 0, 3);
  std::vector<std::string> events;
  inputs.onFinalize = [&] { events.push_back("finalize"); };
  auto* view = place(new CompactResultsView(inputs));
  view->findChild<QToolButton*>("batchActionsButton")->click();
  settle(window_.get());
  QWidget* openSheet = window_->findChild<QWidget*>("compactSheet");
  ASSERT_NE(openSheet, nullptr);
  auto* route = window_->findChild<kit::AppDialogRoute*>();
  ASSERT_NE(route, nullptr);
  // Connected before the row is clicked and writing to the same list as onFinalize, so the list
  // records which of the two came first.
  QObject::connect(route, &kit::AppDialogRoute::closed, [&] { events.push_back("sheet closed"); });
  saveScreen(shot(window_.get()), "compact-batch-sheet-light.png");
  auto* row = rowNamed(openSheet, "إنهاء وحفظ النتائج");
  ASSERT_NE(row, nullptr);
  row->click();
  settle(window_.get());
  flush();
  // Comparing the whole list checks order and number at once: an action that ran before the sheet
  // closed, ran twice or did not run would each fail.
  EXPECT_EQ(events, (std::vector<std::string>{"sheet closed", "finalize"}));
}

} // namespace
