#include "panel_fixture.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/lazy_grid.h"
#include "review/ui/correction_insights_panel.h"
#include "review/ui/correction_item_analysis_panel.h"
#include "review/ui/correction_objectives_panel.h"
#include "review/ui/correction_stats_panel.h"

#include "support/drawn_order.h"
#include "support/painted_colour.h"
#include "support/scored_papers.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

using namespace veskar::model;
using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;

namespace {

using correction::QuestionHealth;

QString textIn(QWidget* root, const QString& name) {
  auto* label = root->findChild<kit::LineClampLabel*>(name);
  return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

QStringList textsIn(QWidget* root, const QString& name) {
  QStringList out;
  for (auto* label : root->findChildren<kit::LineClampLabel*>(name))
    out << label->text();
  return out;
}

// Four papers: question 1 answered right by the two weakest only, question 2 by the
// two strongest only.
SharedPapers weakerGroupAhead() {
  const auto p = [](const char* name, bool q1, bool q2, int extra) {
    std::vector<QuestionScore> s{q1 ? correct(1) : wrong(1, "ب"), q2 ? correct(2) : wrong(2, "ب")};
    for (int i = 0; i < 3; ++i)
      s.push_back(i < extra ? correct(3 + i) : wrong(3 + i, "ج"));
    return scoredPaper(name, result(s));
  };
  return share({p("a.jpg", false, true, 3), p("b.jpg", false, true, 3), p("c.jpg", true, false, 0),
                p("d.jpg", true, false, 0)});
}

// Four papers where "ب" on question 1 draws three papers and the key one, the
// strongest; question 2 sets the order.
SharedPapers strongDistractor() {
  return share({scoredPaper("a.jpg", result({correct(1), correct(2), correct(3)})),
                scoredPaper("b.jpg", result({wrong(1, "ب"), correct(2), correct(3)})),
                scoredPaper("c.jpg", result({wrong(1, "ب"), correct(2), wrong(3, "د")})),
                scoredPaper("d.jpg", result({wrong(1, "ب"), wrong(2, "د"), wrong(3, "د")}))});
}

// Scrolls `scroll` from top to bottom a page at a time; at each stop every view of `grids`
// in view stands at the height its own content needs at its width, across its grid, below
// the one before.
void walkThroughGrids(QWidget* window, QScrollArea* scroll, std::vector<kit::LazyGrid*> grids,
                      const char* when) {
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  bar->setValue(0);
  settle(window);
  while (true) {
    for (kit::LazyGrid* grid : grids) {
      ASSERT_NE(grid, nullptr);
      int bottom = -1;
      for (QWidget* view : grid->views()) {
        if (!view->isVisible()) continue;
        EXPECT_EQ(view->height(), view->heightForWidth(view->width()))
            << grid->objectName().toStdString() << " " << when;
        EXPECT_EQ(view->width(), grid->width()) << when;
        if (bottom >= 0) {
          EXPECT_GT(view->y(), bottom) << "no two overlap " << when;
        }
        bottom = view->geometry().bottom();
      }
    }
    if (bar->value() == bar->maximum()) break;
    bar->setValue(bar->value() + bar->pageStep());
    settle(window);
  }
}

class InsightsPanelTest : public PanelTest {};

TEST_F(InsightsPanelTest, TabsFollowTheObjectivesAndTheWidthRule) {
  InsightsInputs inputs{strongDistractor(), nullptr, nullptr, false, 260, {}};
  auto* panel = place(new CorrectionInsightsPanel(inputs));
  ASSERT_EQ(panel->tabs()->count(), 2);
  EXPECT_EQ(panel->tabs()->tabText(0), "إحصائيات");
  EXPECT_EQ(panel->tabs()->tabText(1), "تحليل الفقرات");
  EXPECT_EQ(panel->tabs()->currentIndex(), 0);
  EXPECT_EQ(panel->width(), 260);

  // A tab picked by the teacher stays through a redraw that brings objectives.
  QTest::mouseClick(panel->tabs()->tabBar(), Qt::LeftButton, {},
                    panel->tabs()->tabBar()->tabRect(1).center());
  EXPECT_EQ(panel->tabs()->currentWidget(), panel->itemAnalysisPanel());
  inputs.objectives = objectivesOf({objective("الجمع", 1, 3)});
  inputs.fillWidth = true;
  inputs.width = 100;
  panel->setInputs(inputs);
  settle(window_.get());
  ASSERT_EQ(panel->tabs()->count(), 3);
  EXPECT_EQ(panel->tabs()->tabText(2), "تحليل الأهداف");
  EXPECT_EQ(panel->tabs()->currentIndex(), 1);
  EXPECT_EQ(panel->width(), window_->width()); // fillWidth ignores `width`

  inputs.objectives = objectivesOf({});
  panel->setInputs(inputs);
  EXPECT_EQ(panel->tabs()->count(), 2);
}

// A redraw works out the tab in sight at once; a tab out of sight takes the newest
// papers when it is chosen, and meanwhile works nothing out.
TEST_F(InsightsPanelTest, TabsOutOfSightTakeTheNewestPapersWhenChosen) {
  InsightsInputs inputs{
      strongDistractor(), keyOf({{1, {"أ"}}}), objectivesOf({objective("الجمع", 1, 3)}), false, 260, {}};
  auto* panel = place(new CorrectionInsightsPanel(inputs));
  QTabBar* bar = panel->tabs()->tabBar();
  const auto choose = [&](int tab) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    settle(window_.get());
  };
  EXPECT_EQ(textIn(panel, "summaryValue-4"), "1"); // one full mark
  const int items = panel->itemAnalysisPanel()->computeCount();
  const int objectives = panel->objectivesPanel()->computeCount();
  inputs.papers = weakerGroupAhead(); // five questions, no full mark
  panel->setInputs(inputs);
  EXPECT_EQ(textIn(panel, "summaryValue-4"), "0");
  EXPECT_EQ(panel->itemAnalysisPanel()->computeCount(), items);
  EXPECT_EQ(panel->objectivesPanel()->computeCount(), objectives);

  choose(1);
  EXPECT_EQ(panel->itemAnalysisPanel()->cards().size(), 5);
  const int stats = panel->statsPanel()->computeCount();
  inputs.papers = strongDistractor();
  panel->setInputs(inputs);
  EXPECT_EQ(panel->itemAnalysisPanel()->cards().size(), 3); // in sight: at once
  EXPECT_EQ(panel->statsPanel()->computeCount(), stats);
  panel->setInputs(inputs); // the same papers again: nothing new to work out when chosen

  choose(2);
  EXPECT_EQ(panel->objectivesPanel()->findChildren<ObjectiveCard*>().size(), 1);
  choose(0);
  EXPECT_EQ(panel->statsPanel()->computeCount(), stats + 1);
  EXPECT_EQ(textIn(panel, "summaryValue-4"), "1");
}

TEST_F(InsightsPanelTest, MakingADistractorTheKeyReachesTheCallbackAtOnce) {
  std::vector<std::pair<std::int64_t, std::string>> picks;
  InsightsInputs inputs{
      strongDistractor(), keyOf({{1, {"أ"}}}), nullptr, true, 260, [&](std::int64_t q, const std::string& a) {
        picks.emplace_back(q, a);
      }};
  auto* panel = place(new CorrectionInsightsPanel(inputs));
  panel->tabs()->setCurrentIndex(1);
  settle(window_.get());
  const auto cards = panel->itemAnalysisPanel()->cards();
  ASSERT_EQ(cards.size(), 3);
  QuestionCard* first = cards[0];
  EXPECT_EQ(first->health(), QuestionHealth::orange);
  EXPECT_EQ(first->face().distractorText, "مُشتِّت قوي: أكثر الطلاب اختاروا \"ب\"");
  auto* chip = first->findChild<QPushButton*>("makeKeyChip");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->toolTip(), "اجعل \"ب\" هو الإجابة الصحيحة وأعِد تصحيح كل الأوراق فورًا");
  // The chip sits inside its card, at the end of the warning row (the left in Arabic).
  EXPECT_TRUE(chip->isVisible());
  EXPECT_TRUE(first->rect().contains(chip->geometry()));
  EXPECT_LT(chip->geometry().center().x(), first->width() / 2);
  QTest::mouseClick(chip, Qt::LeftButton);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0], (std::pair<std::int64_t, std::string>{1, "ب"}));
  EXPECT_EQ(first->face().keyText, "أ");
  EXPECT_FALSE(cards[1]->face().warning);
  EXPECT_EQ(cards[1]->findChild<QPushButton*>("makeKeyChip"), nullptr);
}

TEST_F(InsightsPanelTest, ItemCardsOfSmallAndFourPaperSessions) {
  // One to three papers: no groups, nothing discriminates, no card red.
  for (int n = 1; n <= 3; ++n) {
    std::vector<model::ScannedPaper> list;
    for (int i = 0; i < n; ++i)
      list.push_back(scoredPaper("p.jpg", result({i == 0 ? correct(1) : wrong(1, "ب"), correct(2)})));
    auto* panel = place(new CorrectionItemAnalysisPanel(share(list), nullptr, {}));
    for (auto* card : panel->cards()) {
      SCOPED_TRACE(n);
      const QuestionCardFace& face = card->face();
      EXPECT_NE(card->health(), QuestionHealth::red);
      EXPECT_FALSE(face.alert);
      EXPECT_EQ(face.star, "starOutline");
      EXPECT_EQ(face.discrimination, "\u20660%\u2069");
      EXPECT_EQ(face.upperGroup, "0/0");
      EXPECT_EQ(face.lowerGroup, "0/0");
      EXPECT_EQ(face.groupNote, "فوق/تحت (يختاران المفتاح)");
      EXPECT_EQ(face.keyText, ""); // no key
    }
    delete panel;
  }

  auto* panel =
      place(new CorrectionItemAnalysisPanel(weakerGroupAhead(), keyOf({{1, {"أ", "ب"}}, {2, {}}}), {}));
  const auto cards = panel->cards();
  ASSERT_EQ(cards.size(), 5);
  const QuestionCardFace& q1 = cards[0]->face();
  EXPECT_EQ(q1.health, QuestionHealth::red);
  EXPECT_TRUE(q1.alert);
  EXPECT_EQ(q1.upperGroup, "0/2");
  EXPECT_EQ(q1.lowerGroup, "2/2");
  EXPECT_EQ(q1.discrimination, "\u2066-100%\u2069");
  EXPECT_EQ(q1.star, "starOutline");
  EXPECT_TRUE(q1.weakerAhead);
  EXPECT_EQ(q1.groupNote, "الفئة الأضعف تفوقت");
  EXPECT_EQ(q1.keyText, "أ/ب");
  const QuestionCardFace& q2 = cards[1]->face();
  EXPECT_EQ(q2.health, QuestionHealth::green);
  EXPECT_FALSE(q2.alert);
  EXPECT_EQ(q2.star, "starFull");
  EXPECT_EQ(q2.title, "س 2");
  EXPECT_EQ(q2.keyText, ""); // an entry without options is skipped
}

// In the wide screen's 260 column and in a narrow statistics sheet, the group row's note
// stands whole beside the two figures: on one line where it fits, else wrapped at its
// spaces, the card as tall as its lines.
TEST_F(InsightsPanelTest, GroupNotesStayWholeBesideTheFigures) {
  for (const double width : {260.0, 200.0}) {
    InsightsInputs inputs{weakerGroupAhead(), nullptr, nullptr, false, width, {}};
    auto* panel = place(new CorrectionInsightsPanel(inputs));
    panel->tabs()->setCurrentIndex(1);
    settle(window_.get());
    const auto cards = panel->itemAnalysisPanel()->cards();
    ASSERT_FALSE(cards.isEmpty());
    bool wrapped = false;
    for (QuestionCard* card : cards) {
      SCOPED_TRACE(card->face().title.toStdString() + " at " + std::to_string(width));
      const QuestionCard::GroupRow row = card->groupRow(card->width());
      EXPECT_EQ(row.noteLines.join(' '), card->face().groupNote);
      EXPECT_FALSE(row.note.intersects(row.lower)) << "the note runs into the lower group's figure";
      EXPECT_TRUE(card->rect().contains(row.note));
      EXPECT_EQ(card->height(), card->heightForWidth(card->width()));
      wrapped = wrapped || row.noteLines.size() > 1;
    }
    if (width < 250) {
      EXPECT_TRUE(wrapped) << "a narrow card wraps the long note";
    }
    delete panel;
  }
}

// Stars, group arrows and warning symbols are their stated colours wherever those read
// (3:1) on the card, in the light and the dark theme; where one does not (a green or an
// orange on the light card), the symbol takes the shade its words would.
TEST_F(InsightsPanelTest, ItemSymbolsKeepTheirStatedColoursWhereTheyRead) {
  struct Case {
    const char* what;
    bool dark;
    bool distractor; // the strong-distractor session with a key, else the weaker group ahead
    int card;
    std::vector<Argb> drawn, notDrawn;
  };
  const Case cases[] = {
      {"red card, light", false, false, 0, {0xFF388E3C, 0xFFD32F2F, 0xFF92400E}, {0xFF1B5E20}},
      {"red card, dark", true, false, 0, {0xFF388E3C, 0xFFFF9800}, {0xFF81C784, 0xFFFFB74D}},
      {"green card, light", false, false, 1, {0xFF1B5E20}, {}},
      {"green card, dark", true, false, 1, {0xFF4CAF50}, {0xFF81C784}},
      {"distractor card, dark", true, true, 0, {0xFFEF6C00, 0xFF2196F3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useTheme(c.dark);
    auto* panel =
        place(new CorrectionItemAnalysisPanel(c.distractor ? strongDistractor() : weakerGroupAhead(),
                                              c.distractor ? keyOf({{1, {"أ"}}}) : nullptr, {}));
    settle(window_.get());
    QuestionCard* card = panel->cards().value(c.card);
    ASSERT_NE(card, nullptr);
    // Drawn three times as large, a thin arrow has a core of full ink.
    QImage large(card->size() * 3, QImage::Format_ARGB32_Premultiplied);
    large.setDevicePixelRatio(3);
    large.fill(Qt::transparent);
    card->render(&large);
    large = large.convertToFormat(QImage::Format_RGB32);
    const auto shows = [&](Argb colour) {
      for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
          if (veskar::testing::colourDistance(large.pixelColor(x, y), QColor::fromRgba(colour)) <= 4)
            return true;
      return false;
    };
    for (const Argb colour : c.drawn)
      EXPECT_TRUE(shows(colour)) << std::hex << colour;
    for (const Argb colour : c.notDrawn)
      EXPECT_FALSE(shows(colour)) << std::hex << colour;
    delete panel;
  }
  useTheme(false);
}

TEST_F(InsightsPanelTest, EmptyItemAnalysisAndItsMemo) {
  const auto papers = share({scoredPaper("a.jpg"), scoredPaper("b.jpg")});
  auto* panel = place(new CorrectionItemAnalysisPanel(papers, nullptr, {}));
  EXPECT_TRUE(find<QWidget>("itemAnalysisEmpty")->isVisible());
  EXPECT_EQ(textIn(panel, "itemAnalysisEmpty"), "لا توجد بيانات كافية لتحليل الفقرات");

  const auto scored = strongDistractor();
  const auto key = keyOf({{1, {"أ"}}});
  panel->setInputs(scored, key, {});
  EXPECT_EQ(panel->computeCount(), 2);
  panel->setInputs(scored, key, {}); // a selection change
  EXPECT_EQ(panel->computeCount(), 2);
  panel->setInputs(scored, keyOf({{1, {"ب"}}}), {}); // a new key
  EXPECT_EQ(panel->computeCount(), 3);
  EXPECT_EQ(panel->cards().size(), 3);
}

// The tier colours stay the signal colours on dots, bars and stripes; the percentage
// beside them takes the shade that reads as text. The legend wraps in the 260 column and
// keeps every label whole.
TEST_F(InsightsPanelTest, ObjectivesLegendAndTierColours) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    InsightsInputs inputs{
        strongDistractor(),
        nullptr,
        objectivesOf({objective("الفهم", 2, 2), objective("التطبيق", 1, 1), objective("المراجعة", 2, 3)}),
        false,
        260,
        {}};
    auto* panel = place(new CorrectionInsightsPanel(inputs));
    panel->tabs()->setCurrentIndex(2);
    settle(window_.get());
    auto* legendBox = find<QWidget>("objectivesLegend");
    ASSERT_NE(legendBox, nullptr);
    const auto labels = legendBox->findChildren<kit::LineClampLabel*>("legendEntry");
    ASSERT_EQ(labels.size(), 3);
    for (auto* label : labels) {
      EXPECT_FALSE(label->isElided()) << label->text().toStdString();
      EXPECT_TRUE(legendBox->rect().contains(QRect(label->mapTo(legendBox, QPoint(0, 0)), label->size())));
    }
    const QImage seen = shot(window_.get());
    const auto pixelAt = [&](QWidget* w, QPoint p) {
      return seen.pixelColor(w->mapTo(window_.get(), p)).rgb();
    };
    const std::pair<correction::ObjectiveMastery, Argb> tierSignals[] = {
        {correction::ObjectiveMastery::mastered, colors::green},
        {correction::ObjectiveMastery::acceptable, colors::orange}};
    const auto dots = legendBox->findChildren<QWidget*>("legendDot");
    ASSERT_EQ(dots.size(), 3);
    EXPECT_EQ(pixelAt(dots[0], QPoint(5, 5)), QColor::fromRgba(colors::green).rgb());
    EXPECT_EQ(pixelAt(dots[1], QPoint(5, 5)), QColor::fromRgba(colors::orange).rgb());
    for (auto* card : panel->findChildren<ObjectiveCard*>()) {
      for (const auto& [tier, signal] : tierSignals) {
        if (card->tier() != tier) continue;
        EXPECT_EQ(pixelAt(card, QPoint(card->width() - 2, card->height() / 2)),
                  QColor::fromRgba(signal).rgb())
            << "the stripe";
        auto* bar = card->findChild<QWidget*>("objectiveBar");
        EXPECT_EQ(pixelAt(bar, QPoint(bar->width() - 4, 3)), QColor::fromRgba(signal).rgb()) << "the bar";
        auto* percent = card->findChild<kit::LineClampLabel*>("objectivePercent");
        EXPECT_EQ(percent->palette().color(QPalette::WindowText), Tone::of(signal)) << "the figure";
      }
    }
    delete panel;
  }
}

TEST_F(InsightsPanelTest, ObjectivesEmptyTexts) {
  auto* panel = place(new CorrectionObjectivesPanel(strongDistractor(), objectivesOf({})));
  EXPECT_EQ(
      textsIn(panel, "objectivesEmptyLine"),
      (QStringList{"لم تُعرَّف أهداف تعليمية لهذا الامتحان.", "أضِفها من مصمم الورقة عبر «الأهداف التعليمية»."}));
  panel->setInputs(share({scoredPaper("a.jpg")}), objectivesOf({objective("الجمع", 1, 2)}));
  EXPECT_EQ(textsIn(panel, "objectivesEmptyLine"),
            QStringList{"لا توجد أوراق مُصححة بعد لعرض تحليل الأهداف."});
}

TEST_F(InsightsPanelTest, ObjectiveCardsTiersAndRemedialPlan) {
  // Question 1: 1 of 4 right, question 2: 3 of 4, question 3: 2 of 4.
  const auto papers = strongDistractor();
  auto* panel = place(new CorrectionObjectivesPanel(
      papers, objectivesOf({objective("الفهم", 2, 2), objective("", 12, 5), objective("التطبيق", 1, 1),
                            objective("القراءة", 3, 3)})));
  const auto cards = panel->findChildren<ObjectiveCard*>();
  ASSERT_EQ(cards.size(), 4);
  EXPECT_EQ(textIn(cards[0], "objectivePercent"), "75٪");
  EXPECT_EQ(cards[0]->tier(), correction::ObjectiveMastery::mastered);
  EXPECT_EQ(textIn(cards[0], "objectiveDetail"), "الأسئلة 2–2 • متقَن • 3/4 إجابة صحيحة");
  // Reversed bounds, no scored question in range, no name.
  EXPECT_EQ(textIn(cards[1], "objectiveName"), "(بدون اسم)");
  EXPECT_EQ(textIn(cards[1], "objectivePercent"), "—");
  EXPECT_EQ(textIn(cards[1], "objectiveDetail"), "الأسئلة 5–12 • ضعيف");
  EXPECT_EQ(cards[1]->fill(), 0.0);
  EXPECT_EQ(cards[3]->tier(), correction::ObjectiveMastery::weak);
  EXPECT_EQ(masteryColor(correction::ObjectiveMastery::weak), Tone::error());

  // Weakest first: the empty range at 0, then 25 %, then 50 %.
  QStringList plan = textsIn(panel, "remedialLine");
  for (QString& line : plan)
    line = kit::withoutBidiControls(line); // as read
  ASSERT_EQ(plan.size(), 3);
  EXPECT_EQ(plan[0], "• خطة علاجية مقترحة: إعادة تدريس «» (الأسئلة 5–12) ونسبة الإتقان الحالية 0٪.");
  EXPECT_TRUE(plan[1].contains("«التطبيق»"));
  EXPECT_TRUE(plan[2].contains("«القراءة» (الأسئلة 3–3) ونسبة الإتقان الحالية 50٪."));

  panel->setInputs(papers, objectivesOf({objective("الفهم", 2, 2)}));
  EXPECT_EQ(find<QWidget>("remedialPlan"), nullptr);
  EXPECT_EQ(textIn(panel, "remedialText"), "لا توجد أهداف ضعيفة — جميع الأهداف عند مستوى مقبول فأعلى.");
}

// A hundred questions: the cards are made as they scroll into view, each at its height.
TEST_F(InsightsPanelTest, AHundredQuestionsAreMadeAsTheyScrollIntoView) {
  std::vector<ScannedPaper> papers;
  std::vector<std::pair<std::int64_t, std::vector<std::string>>> key;
  for (int q = 1; q <= 100; ++q)
    key.push_back({q, {"أ"}});
  for (int p = 0; p < 12; ++p) {
    std::vector<QuestionScore> s;
    for (int q = 1; q <= 100; ++q)
      s.push_back((p + q) % 4 == 0 || p < 4 ? correct(q) : wrong(q, q % 3 ? "ب" : "ج"));
    papers.push_back(scoredPaper("p" + std::to_string(p) + ".jpg", result(s)));
  }
  resizeWindow(260, 700);
  auto* panel = place(new CorrectionItemAnalysisPanel(share(std::move(papers)), keyOf(key), {}));
  EXPECT_GT(panel->cards().size(), 2);
  EXPECT_LT(panel->cards().size(), 20) << "a screen of cards made, not a hundred";
  const auto walkDown = [&](const char* when) {
    walkThroughGrids(window_.get(), panel->findChild<QScrollArea*>("itemAnalysisScroll"),
                     {panel->findChild<kit::LazyGrid*>("itemAnalysisCards")}, when);
  };
  walkDown("at 260 wide");
  ASSERT_EQ(panel->cards().size(), 100);
  EXPECT_EQ(panel->cards().back()->questionNumber(), 100);
  resizeWindow(400, 300);
  walkDown("at 400 x 300");
  EXPECT_EQ(panel->cards().size(), 100) << "none made twice";
}

// A class's forty objectives, all weak, half of them named at length: the cards and the
// remedial lines are made as they scroll into view, each as high as its own text needs,
// and the list keeps its place through a narrower window.
TEST_F(InsightsPanelTest, AClassOfObjectivesIsMadeAsItScrollsIntoViewEachAtItsHeight) {
  std::vector<ScannedPaper> papers;
  for (int p = 0; p < 10; ++p) {
    std::vector<QuestionScore> s;
    for (int q = 1; q <= 40; ++q)
      s.push_back(p < 3 ? correct(q) : wrong(q, "ب"));
    papers.push_back(scoredPaper("p" + std::to_string(p) + ".jpg", result(s)));
  }
  std::vector<ExamObjective> list;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i)
    names.push_back(i % 2 ? "تحليل النصوص الأدبية واستخراج الصور البلاغية وبيان أثرها " + std::to_string(i)
                          : "Reading " + std::to_string(i));
  for (int i = 0; i < 40; ++i)
    list.push_back(objective(names[static_cast<std::size_t>(i)].c_str(), i + 1, i + 1));
  resizeWindow(300, 700);
  auto* panel = place(new CorrectionObjectivesPanel(share(std::move(papers)), objectivesOf(list)));
  const auto cards = [&] { return panel->findChildren<ObjectiveCard*>(); };
  EXPECT_GT(cards().size(), 2);
  EXPECT_LT(cards().size(), 20) << "a screen of cards made, not forty";

  const auto walkDown = [&](const char* when) {
    walkThroughGrids(window_.get(), panel->findChild<QScrollArea*>("objectivesScroll"),
                     {panel->findChild<kit::LazyGrid*>("objectiveCards"),
                      panel->findChild<kit::LazyGrid*>("remedialLines")},
                     when);
  };
  walkDown("at 300 wide");
  EXPECT_EQ(cards().size(), 40) << "each made as it came into view";
  EXPECT_EQ(textsIn(panel, "remedialLine").size(), 40);
  EXPECT_EQ(textIn(cards().back(), "objectiveName"), QString::fromStdString(names.back()));

  resizeWindow(400, 300);
  settle(window_.get());
  walkDown("at 400 x 300");
  EXPECT_EQ(cards().size(), 40) << "none made twice";
}

// An objective named in Latin letters that ends in a sign keeps its sign at its end
// between the quotes of the remedial line.
TEST_F(InsightsPanelTest, ALatinObjectiveReadsInItsOwnOrderInTheRemedialLine) {
  auto* panel = place(new CorrectionObjectivesPanel(
      strongDistractor(), objectivesOf({objective("Fractions, Part 2.", 1, 1), objective("Math 1.", 3, 3)})));
  ASSERT_EQ(textsIn(panel, "remedialLine").size(), 2);
  const QStringList lines = veskar::testing::drawnLines(panel);
  const QString all = lines.join('\n');
  // Seen from the left, the quotes of a right-to-left line mirror back to the same pair.
  for (const char* name : {"«Fractions, Part 2.»", "«Math 1.»"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name << " in " << all.toStdString();
  EXPECT_EQ(veskar::testing::misreadNames(lines, {"Fractions, Part 2.", "Math 1."}), QStringList());
}

} // namespace
