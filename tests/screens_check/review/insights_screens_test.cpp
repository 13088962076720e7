// The insights panels as the correction screen shows them: in the 260-wide desktop
// column and across a compact statistics sheet, empty and filled, in both themes.
// With VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "panel_fixture.h"
#include "screen_check.h"

#include "review/ui/correction_insights_panel.h"
#include "review/ui/correction_item_analysis_panel.h"
#include "review/ui/correction_stats_panel.h"

#include <QLineF>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

#include "support/scored_papers.h"

using namespace veskar::model;
using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;

namespace {

class InsightsScreens : public PanelTest, public ::testing::WithParamInterface<bool> {};

// Thirty papers spread over 0..20, two absent, with their answer counts.
SharedPapers insightsScreensClassPapers() {
  std::vector<model::ScannedPaper> papers;
  const int scores[] = {20, 18, 17, 17, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12, 12,
                        11, 11, 10, 10, 9,  9,  8,  7,  6,  5,  4,  14, 15, 13, 12};
  for (int i = 0; i < 30; ++i) {
    const int s = scores[i];
    auto p = scoredPaper("p" + std::to_string(i) + ".jpg", total(s, 20, s, 20 - s - 2, 1, 1));
    if (i == 24 || i == 25) p = absent(p);
    papers.push_back(p);
  }
  return share(std::move(papers));
}

// Twelve papers over six questions: question 2 right only for the weaker papers (red),
// question 4 with a popular wrong "ب" (orange), the rest healthy.
SharedPapers itemPapers() {
  std::vector<model::ScannedPaper> papers;
  for (int i = 0; i < 12; ++i) {
    const int strength = 12 - i; // the first papers are the strongest
    std::vector<QuestionScore> s;
    s.push_back(strength > 4 ? correct(1) : wrong(1, "ج"));
    s.push_back(strength <= 4 ? correct(2) : wrong(2, "د"));
    s.push_back(strength > 6 ? correct(3) : blank(3));
    s.push_back(strength > 9 ? correct(4) : wrong(4, "ب"));
    s.push_back(strength > 3 ? correct(5) : wrong(5, "أ"));
    s.push_back(strength > 5 ? correct(6) : wrong(6, "ب"));
    papers.push_back(scoredPaper("p" + std::to_string(i) + ".jpg", result(s)));
  }
  return share(std::move(papers));
}

// The key of those six questions; question 3 takes two answers.
SharedAnswerKey itemKey() {
  return keyOf({{1, {"أ"}}, {2, {"ب"}}, {3, {"ج", "د"}}, {4, {"د"}}, {5, {"ب"}}, {6, {"ج"}}});
}

SharedObjectives classObjectives() {
  return objectivesOf(
      {objective("فهم المقروء", 1, 1), objective("التطبيق", 5, 6), objective("التحليل", 4, 2)});
}

TEST_P(InsightsScreens, StatisticsTab) {
  const bool dark = GetParam();
  useTheme(dark);
  const QString theme = dark ? "dark" : "light";
  for (const bool filled : {false, true}) {
    for (const int width : {260, 420}) {
      resizeWindow(width, 620);
      auto* panel = place(
          new CorrectionStatsPanel(filled ? insightsScreensClassPapers() : share({scoredPaper("a.jpg")})));
      veskar::testing::checkScreen(shot(window_.get()), QString("stats-panel-%1-%2-%3.png")
                                                            .arg(filled ? "filled" : "empty",
                                                                 width == 260 ? "column" : "full", theme));
      delete panel;
      flush();
    }
  }
}

// The health dot at the start of a card's head, read from the card as drawn: the box of
// the pixels of the dot's colour in the head's first 40 pixels from the start side, and
// how many pixels inside it are white.
struct InsightsScreensDot {
  QRect box;
  int white = 0;
};

InsightsScreensDot insightsScreensDot(QuestionCard* card, QColor colour) {
  const QImage image = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
  InsightsScreensDot dot;
  const int from = card->isRightToLeft() ? image.width() - 40 : 0;
  for (int y = 0; y < std::min(40, image.height()); ++y)
    for (int x = from; x < from + 40; ++x) {
      const QColor seen = image.pixelColor(x, y);
      if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
              std::abs(seen.blue() - colour.blue()) <
          40)
        dot.box |= QRect(x, y, 1, 1);
    }
  // Inside the circle only: around it lies the card.
  const QPointF centre = QRectF(dot.box).center();
  for (int y = dot.box.top(); y <= dot.box.bottom(); ++y)
    for (int x = dot.box.left(); x <= dot.box.right(); ++x) {
      const QColor seen = image.pixelColor(x, y);
      const QPointF at(x + 0.5, y + 0.5);
      if (QLineF(at, centre).length() <= dot.box.width() / 2.0 - 1.5)
        dot.white += std::min({seen.red(), seen.green(), seen.blue()}) >= 225;
    }
  return dot;
}

TEST_P(InsightsScreens, ItemAnalysisAndObjectivesTabs) {
  const bool dark = GetParam();
  useTheme(dark);
  const QString theme = dark ? "dark" : "light";
  resizeWindow(420, 900);
  auto* panel = place(new CorrectionInsightsPanel(
      {itemPapers(), itemKey(), classObjectives(), true, 260, [](std::int64_t, const std::string&) {}}));
  panel->tabs()->setCurrentIndex(1);
  veskar::testing::checkScreen(shot(window_.get()), QString("insights-item-analysis-%1.png").arg(theme));
  // Each card's health dot is 18 across; the red one carries a white "!" in both themes
  // (an icon whose "!" is a hole shows the card through it: grey on the dark theme).
  const auto cards = panel->itemAnalysisPanel()->cards();
  ASSERT_EQ(cards.size(), 6);
  int red = 0;
  for (QuestionCard* card : cards) {
    SCOPED_TRACE(card->face().title.toStdString());
    const bool alert = card->health() == correction::QuestionHealth::red;
    const QColor colour(alert                                                  ? 0xF44336
                        : card->health() == correction::QuestionHealth::orange ? 0xFF9800
                                                                               : 0x4CAF50);
    const InsightsScreensDot dot = insightsScreensDot(card, colour);
    EXPECT_NEAR(dot.box.width(), 18, 1);
    EXPECT_NEAR(dot.box.height(), 18, 1);
    if (alert) {
      ++red;
      EXPECT_GE(dot.white, 6) << "a white exclamation mark on the red dot";
    } else {
      EXPECT_EQ(dot.white, 0);
    }
  }
  EXPECT_EQ(red, 1);
  panel->tabs()->setCurrentIndex(2);
  veskar::testing::checkScreen(shot(window_.get()), QString("insights-objectives-%1.png").arg(theme));
  delete panel;
  flush();

  // The same tabs in the wide screen's 260 column, where the group notes and the legend
  // have the least room.
  resizeWindow(260, 900);
  panel = place(new CorrectionInsightsPanel(
      {itemPapers(), itemKey(), classObjectives(), false, 260, [](std::int64_t, const std::string&) {}}));
  panel->tabs()->setCurrentIndex(1);
  veskar::testing::checkScreen(shot(window_.get()),
                               QString("insights-item-analysis-column-%1.png").arg(theme));
  panel->tabs()->setCurrentIndex(2);
  veskar::testing::checkScreen(shot(window_.get()), QString("insights-objectives-column-%1.png").arg(theme));
}

INSTANTIATE_TEST_SUITE_P(Themes, InsightsScreens, ::testing::Values(false, true));

} // namespace
