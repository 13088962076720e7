/*
 * Checks the statistics panel from its figures down to its pixels: summary cells, tally bars, the
 * histogram curve and the per-paper counts. Panel tests build papers with known totals, place a
 * panel in the fixture's window and read the widgets back by object name through the helpers
 * below. The painter and scoringStatsOf are tested without a window. After a change of papers or
 * window size, the layout has to settle before geometry is read.
 */
#include "panel_fixture.h"

#include "review/scoring_stats.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_stats_panel.h"
#include "review/ui/histogram_view.h"

#include "support/scored_papers.h"

#include <QPainter>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;

namespace {

// A missing label gives a text that names it, so the comparison fails with a useful message
// instead of a null access.
QString textOf(QWidget* root, const QString& name) {
  auto* label = root->findChild<kit::LineClampLabel*>(name);
  return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Cells in order: lowest, highest, deviation, average, and a whole-number count. Scores of 100 and
// 99.5 give 99.50, 100.00, 0.25 and 99.75 in the first four.
std::vector<QString> summaryOf(QWidget* root) {
  std::vector<QString> out;
  for (int i = 0; i < 5; ++i)
    out.push_back(textOf(root, QStringLiteral("summaryValue-%1").arg(i)));
  return out;
}

// A missing column gives -1, which can't be mistaken for a bar, as an empty tally still stands 4
// high.
std::vector<int> barHeights(QWidget* root) {
  std::vector<int> out;
  for (int i = 0; i < 4; ++i) {
    auto* column = root->findChild<TallyColumn*>(QStringLiteral("tally-%1").arg(i));
    out.push_back(column ? column->bar()->height() : -1);
  }
  return out;
}

class StatsPanelTest : public PanelTest {};

// Papers without a total are not scores of zero: the panel shows the no-results notice in place of
// the histogram.
TEST_F(StatsPanelTest, NoScoredPaperShowsZerosNoResultsAndFourSmallBars) {
  auto* panel = place(new CorrectionStatsPanel(share({scoredPaper("a.jpg"), scoredPaper("b.jpg")})));
  EXPECT_EQ(summaryOf(panel), (std::vector<QString>{"0.00", "0.00", "0.00", "0.00", "0"}));
  EXPECT_TRUE(find<QWidget>("statsNoResults")->isVisible());
  EXPECT_FALSE(find<QWidget>("statsHistogram")->isVisible());
  EXPECT_EQ(barHeights(panel), (std::vector<int>{4, 4, 4, 4}));
  for (int i = 0; i < 4; ++i) {
    auto* column = panel->findChild<TallyColumn*>(QStringLiteral("tally-%1").arg(i));
    EXPECT_EQ(textOf(column, "tallyCount"), "0");
  }
}

// In total(), the score and the maximum come first; of the four counts after them, the first feeds
// the correct bar and the last the duplicate bar. With one paper, lowest, highest and average
// coincide and the deviation is 0.
TEST_F(StatsPanelTest, OneScoredPaperAndAVoidedOne) {
  auto* panel = place(new CorrectionStatsPanel(share({scoredPaper("a.jpg", total(17.5, 20, 15, 3, 2, 0))})));
  EXPECT_EQ(summaryOf(panel), (std::vector<QString>{"17.50", "17.50", "0.00", "17.50", "0"}));
  const auto& bins = panel->stats().histogram;
  EXPECT_EQ(std::count_if(bins.begin(), bins.end(), [](int b) { return b != 0; }), 1);
  auto* histogram = find<QWidget>("statsHistogram");
  EXPECT_TRUE(histogram->isVisible());
  // The curve is drawn over the whole card, 150 high, with no band of card around it.
  auto* card = find<QWidget>("statsHistogramCard");
  EXPECT_EQ(QRect(histogram->mapTo(card, QPoint(0, 0)), histogram->size()), card->rect());
  EXPECT_EQ(histogram->height(), 150);

  // A voided paper counts 0 in the summary and histogram; its answers still add up.
  panel->setPapers(share({scoredPaper("a.jpg", total(20, 20, 20, 0, 0, 0)),
                          absent(scoredPaper("b.jpg", total(10, 20, 0, 0, 0, 37)))}));
  settle(window_.get());
  // The scores count as 20 and 0: the average is 10, and the deviation is the root of (100 + 100)
  // / 2, again 10. Dividing by one paper less would give 14.14.
  EXPECT_EQ(summaryOf(panel), (std::vector<QString>{"0.00", "20.00", "10.00", "10.00", "1"}));
  // 10.00 is the population deviation, and the cell says so.
  EXPECT_TRUE(find<QWidget>("summaryValue-2")->parentWidget()->toolTip().contains("القسمة على عدد الأوراق"));
  // The voided paper's 0 falls in the first bucket, and 20 out of 20 in the last.
  EXPECT_EQ(panel->stats().histogram.front(), 1);
  EXPECT_EQ(panel->stats().histogram.back(), 1);
  EXPECT_EQ(barHeights(panel), (std::vector<int>{80, 4, 4, 43})); // 20 / 37 x 80
}

TEST_F(StatsPanelTest, TalliesScaleToTheLargestCount) {
  auto* panel = place(new CorrectionStatsPanel(share({scoredPaper("a.jpg", total(10, 20, 37, 0, 0, 0))})));
  // Reading order: duplicate, blank, wrong, correct.
  EXPECT_EQ(barHeights(panel), (std::vector<int>{4, 4, 4, 80}));
  // A bar's height is its share of the largest count times 80, and at least 4: 10 / 40 x 80 is 20,
  // while 1 / 1000 x 80 is 0.08 and is raised to 4.
  EXPECT_EQ(TallyColumn::barHeightFor(10, 40), 20);
  EXPECT_EQ(TallyColumn::barHeightFor(1, 1000), 4);
}

// The panel recognises a list by its shared object, not its contents. A caller that changes papers
// must therefore hand over a new list, or the old figures stay.
TEST_F(StatsPanelTest, ComputesOncePerPapersListObject) {
  const auto papers = share({scoredPaper("a.jpg", total(12, 20))});
  auto* panel = place(new CorrectionStatsPanel(papers));
  EXPECT_EQ(panel->computeCount(), 1);
  panel->setPapers(papers); // a selection change: same list, new compute function
  panel->setPapers(papers);
  EXPECT_EQ(panel->computeCount(), 1);
  panel->setPapers(share(*papers)); // same papers in a new list
  EXPECT_EQ(panel->computeCount(), 2);
  // Null is a valid value: it counts as a change, and the summary falls back to zero.
  panel->setPapers(nullptr);
  EXPECT_EQ(panel->computeCount(), 3);
  EXPECT_EQ(summaryOf(panel)[0], "0.00");
}

// A maximum of 0 would make a score's share 0 / 0, and an unscored paper has no total at all;
// neither may reach the cells as "nan".
TEST_F(StatsPanelTest, ZeroMaximumAndMissingResultsShowNoNaN) {
  auto* panel =
      place(new CorrectionStatsPanel(share({scoredPaper("a.jpg", total(0, 0)), scoredPaper("b.jpg")})));
  for (const QString& value : summaryOf(panel))
    EXPECT_FALSE(value.contains("nan", Qt::CaseInsensitive)) << value.toStdString();
}

TEST(HistogramPainter, PeakAtNinetyPercentAndNothingWithoutBuckets) {
  // The image starts transparent, so a pixel with any alpha was painted by the painter under test.
  const auto render = [](const HistogramPainter& painter) {
    QImage image(141, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(image.size()));
    p.end();
    return image;
  };
  // Fifteen buckets over 141 pixels leave 14 gaps of 10, so bucket i stands at x = 10 i. The
  // largest count, 4, sets the vertical scale.
  std::vector<int> bins(15, 0);
  bins[7] = 4;
  bins[14] = 2;
  const QImage drawn = render(HistogramPainter(bins, 20));
  // The highest point (bucket 7 at x = 70) sits 10 % from the top.
  int top = -1;
  // Walks down to the first painted pixel; top stays -1 if the column is blank, which fails the
  // check below.
  for (int y = 0; y < drawn.height() && top < 0; ++y) {
    if (qAlpha(drawn.pixel(70, y)) > 0) top = y;
  }
  EXPECT_NEAR(top, 10, 2);
  EXPECT_EQ(qAlpha(drawn.pixel(35, 50)), 0); // flat at zero far from the peak

  // No buckets and all-zero buckets both lack a largest count to scale by, and must draw nothing.
  for (const auto& empty : {HistogramPainter({}, 20), HistogramPainter(std::vector<int>(15, 0), 20)}) {
    const QImage blank = render(empty);
    bool any = false;
    for (int y = 0; y < blank.height() && !any; ++y)
      for (int x = 0; x < blank.width() && !any; ++x)
        any = qAlpha(blank.pixel(x, y)) != 0;
    EXPECT_FALSE(any);
  }

  // Repaints follow the maximum score and the buckets.
  EXPECT_FALSE(HistogramPainter(bins, 20).shouldRepaint(HistogramPainter(bins, 20)));
  EXPECT_TRUE(HistogramPainter(bins, 30).shouldRepaint(HistogramPainter(bins, 20)));
  EXPECT_TRUE(HistogramPainter(std::vector<int>(14, 0), 20).shouldRepaint(HistogramPainter(bins, 20)));
}

TEST(ScoringStats, EmptyForUnscoredAndVoidedElseFourInOrder) {
  EXPECT_TRUE(scoringStatsOf(scoredPaper("a.jpg")).empty());
  EXPECT_TRUE(scoringStatsOf(absent(scoredPaper("a.jpg", total(5)))).empty());
  // A score of 0 is still a score: the four entries are there, each with count 0.
  const auto stats = scoringStatsOf(scoredPaper("a.jpg", total(0, 20)));
  ASSERT_EQ(stats.size(), 4u);
  EXPECT_EQ(stats[0], (ScoringStat{"صح", 0, 0xFF10B981}));
  EXPECT_EQ(stats[1], (ScoringStat{"خطأ", 0, 0xFFEF4444}));
  EXPECT_EQ(stats[2], (ScoringStat{"فارغ", 0, 0xFF9CA3AF}));
  EXPECT_EQ(stats[3], (ScoringStat{"مكرر", 0, 0xFFF59E0B}));
  EXPECT_EQ(scoringStatsOf(scoredPaper("a.jpg", total(9, 20, 9, 3, 2, 1)))[3].count, 1);
}

// The columns of ink `w` paints, drawn alone on white: its left- and rightmost.
std::pair<int, int> statsPanelInkColumns(QWidget* w) {
  QImage image(w->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // DrawChildren alone leaves out the widget's background, so the white fill stays and dark pixels
  // are ink.
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // These starting values mean no ink: a blank widget returns its width and -1, a negative span
  // that fails the caller's width check.
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) left = std::min(left, x), right = std::max(right, x);
  return {left, right};
}

// In the insights column (260 px) a 100-point exam's figures stand whole in their cells:
// what is drawn is the whole number, not a part of it behind "…".
TEST_F(StatsPanelTest, AHundredPointExamsFiguresAreDrawnWholeInTheNarrowColumn) {
  // The width is set first, so the panel is laid out in the narrow column from the start.
  resizeWindow(260, 620);
  auto* panel = place(new CorrectionStatsPanel(
      share({scoredPaper("a.jpg", total(100, 100, 50, 0, 0, 0)), scoredPaper("b.jpg", total(99.5, 100))})));
  settle(window_.get());
  EXPECT_EQ(summaryOf(panel), (std::vector<QString>{"99.50", "100.00", "0.25", "99.75", "1"}));
  for (int i = 0; i < 4; ++i) {
    auto* value = panel->findChild<kit::LineClampLabel*>(QStringLiteral("summaryValue-%1").arg(i));
    ASSERT_NE(value, nullptr);
    SCOPED_TRACE(value->text().toStdString());
    EXPECT_FALSE(value->isElided());
    EXPECT_EQ(value->shownLines(), QStringList{value->text()});
    // The ink drawn spans the number as its font sets it, inside the cell.
    const auto [left, right] = statsPanelInkColumns(value);
    const int ink = QFontMetrics(value->font()).tightBoundingRect(value->text()).width();
    // Two pixels of slack allow for the faint edges that the ink search leaves out.
    EXPECT_GE(right - left + 1, ink - 2);
    EXPECT_GE(left, 0);
    EXPECT_LT(right, value->width());
  }
}

} // namespace
