// The students page with the longest texts a school types: a structure of long tier
// names and a long name for its students' number, a class named with its section, a
// home-study student of seven names and a twenty-digit number with results below full
// marks; from the widest window schools have to the smallest, in both themes. Every text
// is whole, wrapped or cut with "…", and nothing scrolls sideways.
#include "cut_by_the_rule.h"
#include "screen_check.h"
#include "students_page_fixture.h"
#include "support/drawn_text_runs.h"
#include "support/longest_texts.h"

#include "kit/ui/elided_button.h"
#include "kit/ui/empty_state.h"
#include "model/scoring/scoring_result.h"
#include "shell/ui/app_header.h"
#include "students/ui/org_structure_setup.h"

#include <QLineEdit>

#include <algorithm>

namespace veskar::students {
namespace {

using testing::settle;
using veskar::testing::fixtureId;
namespace longest = veskar::testing::longest;

struct LongestLook {
  bool dark;
  veskar::testing::ScreenSize size;
  QString name(const QString& what) const {
    return "longest-" + what + "-" + size.name + (dark ? "-dark.png" : "-light.png");
  }
};

class LongestTextsStudentsScreens : public testing::StudentsPageTest,
                                    public ::testing::WithParamInterface<LongestLook> {
protected:
  void SetUp() override {
    StudentsPageTest::SetUp();
    useTheme(GetParam().dark);
    model::OrgStructure structure;
    structure.templateKind = model::OrgTemplate::custom;
    structure.tiers = {{longest::kTopTier, longest::kTopTier},
                       {longest::kMiddleTier, longest::kMiddleTier},
                       {longest::kLeafTier, longest::kLeafTier}};
    structure.studentNumberLabel = longest::kNumberLabel;
    structures.save(veskar::testing::kFixtureSchoolId, structure);
    veskar::testing::longest::seedLongestNames(*recordStore.service);
    // One exam below full marks: the row carries the exam count and "مكمل".
    model::SavedScanSession session;
    session.id = session.examId = "E1";
    session.updatedAt = DateTime::fromEpochMilliseconds(1'700'000'000'000LL);
    model::SavedScannedPaper paper;
    paper.fileName = "p.jpg";
    paper.matchedStudentId = fixtureId("st01");
    model::ScoringResult score;
    score.totalScore = 12;
    score.maxPossibleScore = 20;
    score.percentage = 60;
    score.passed = true;
    paper.scoring.emplace(score);
    session.papers = {paper};
    results->stored = {session};
    resizeWindow(GetParam().size.width, GetParam().size.height);
  }
  void save(const QString& what) { veskar::testing::checkScreen(shot(), GetParam().name(what)); }
};

// The home-study student's row: the number cut with "…" where its place is narrower,
// and, in a compact row, the number, the "منتسب" chip and the badges side by side, none
// drawn over another.
TEST_P(LongestTextsStudentsScreens, TheTreeCutsALongNumberBesideItsChips) {
  open();
  expandAll();
  const int row = rowOf(QString::fromUtf8(longest::kStudent));
  ASSERT_GE(row, 0);
  tree()->list()->scrollTo(tree()->list()->model()->index(row, 0));
  settle(window_.get());
  save("students-tree");

  QWidget* viewport = tree()->list()->viewport();
  const QRect rect = tree()->rowRect(row);
  std::vector<veskar::testing::DrawnRun> runs;
  for (const auto& run : veskar::testing::drawnRuns(viewport))
    if (run.baseline > rect.top() && run.baseline <= rect.bottom()) runs.push_back(run);
  const auto find = [&](const QString& part) -> const veskar::testing::DrawnRun* {
    for (const auto& run : runs)
      if (run.text.contains(part)) return &run;
    return nullptr;
  };
  const auto* number = find(QString::fromUtf8(longest::kNumber).left(6));
  const auto* external = find(QStringLiteral("منتسب"));
  const auto* mark = find(QStringLiteral("مكمل"));
  ASSERT_TRUE(number && external && mark) << veskar::testing::drawnTexts(runs);
  EXPECT_LE(number->right - number->left, rect.width()) << "the number stays in its row";
  // The number as read from the left: whole, or its first digits and "…" (a run of its own
  // where the font lacks the sign).
  QString shownNumber;
  for (const QString& piece : veskar::testing::drawnPieces(runs, true))
    if (piece.contains(number->text)) shownNumber = piece;
  EXPECT_TRUE(shownNumber.contains(QString::fromUtf8(longest::kNumber)) ||
              shownNumber.contains(QChar(0x2026)))
      << "a number cut shows its \"…\": " << shownNumber.toStdString();
  const auto apart = [](const veskar::testing::DrawnRun& a, const veskar::testing::DrawnRun& b) {
    return a.right <= b.left || b.right <= a.left;
  };
  EXPECT_TRUE(apart(*external, *mark)) << "\"منتسب\" under \"مكمل\"";
  EXPECT_TRUE(apart(*number, *mark)) << "the number under \"مكمل\"";
  EXPECT_TRUE(apart(*number, *external)) << "the number under \"منتسب\"";
}

// The wizard over the long structure: its chains of chips, the tier rows and the summary
// lines keep to the window; a chip or line narrower than its text cuts it with "…" and
// shows it whole as its tooltip.
TEST_P(LongestTextsStudentsScreens, TheWizardCutsLongTierNamesAndItsSummaryLines) {
  open();
  page->editStructure();
  settle(window_.get());
  auto* setup = find<OrgStructureSetup>("orgStructureSetup");
  ASSERT_NE(setup, nullptr);
  const auto cutsByTheRule = [&](const char* what) {
    SCOPED_TRACE(what);
    for (auto* label : setup->findChildren<kit::LineClampLabel*>())
      if (label->isVisible()) veskar::testing::expectCutByTheRule(label);
  };
  save("structure-wizard-type");
  cutsByTheRule("type");
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  save("structure-wizard-tiers");
  cutsByTheRule("tiers");
  setup->goTo(OrgStructureSetup::SetupStep::number);
  settle(window_.get());
  save("structure-wizard-number");
  cutsByTheRule("number");
  auto* leaf = find<kit::LineClampLabel>("summaryLeaf");
  ASSERT_NE(leaf, nullptr);
  const int at = leaf->mapTo(window_.get(), QPoint()).x();
  EXPECT_TRUE(at >= 0 && at + leaf->width() <= window_->width()) << "the line lies past the window's side";
  // In the smallest window the leaf's name is wider than its chip and its summary line.
  if (GetParam().size.width <= veskar::testing::kTinyWindow.width) {
    EXPECT_TRUE(leaf->isElided());
    bool chipCut = false;
    for (auto* name : setup->findChildren<kit::LineClampLabel*>("tierChainName"))
      chipCut = chipCut || (name->isVisible() && name->isElided());
    EXPECT_TRUE(chipCut) << "the leaf's chip";
  }
}

// A school of the long structure with nothing in it yet: the page's empty state offers
// to add the first tier, and in a compact window the header's sheet lists the page's
// actions, each named after a tier. A label wider than its place is cut with "…" and
// shows whole as its tooltip; the page never scrolls sideways.
TEST_P(LongestTextsStudentsScreens, TheEmptyPageAndTheCompactHeaderCutLongTierNames) {
  const std::string empty = "5b6c7d8e-4a5b-4c6d-8e9f-0a1b2c3d4e5f";
  structures.save(empty, structures.of(veskar::testing::kFixtureSchoolId));
  const bool compact = GetParam().size.width < kit::kCompactBreakpoint;
  shell::AppHeader* bar = nullptr;
  if (compact) {
    bar = new shell::AppHeader({QStringLiteral("الطلاب"), nullptr, &header, {}, true}, window_.get());
    static_cast<QVBoxLayout*>(window_->layout())->insertWidget(0, bar);
  }
  open(empty);
  auto* action = find<kit::ElidedButton>("emptyStateAction");
  ASSERT_NE(action, nullptr);
  const QString add = QStringLiteral("إضافة ") + QString::fromUtf8(longest::kTopTier);
  EXPECT_EQ(kit::withoutBidiControls(action->label()), add);
  const int at = action->mapTo(window_.get(), QPoint()).x();
  EXPECT_TRUE(at >= 0 && at + action->width() <= window_->width())
      << "the button lies past the window's side";
  if (action->isElided()) {
    EXPECT_EQ(action->toolTip(), action->label());
  }
  const bool smallest = GetParam().size.width <= veskar::testing::kTinyWindow.width;
  EXPECT_EQ(action->isElided(), smallest) << "cut only where the window is narrower than the label";
  save("students-empty");
  if (!compact) return;
  auto* more = bar->findChild<QToolButton*>("headerMoreButton");
  ASSERT_NE(more, nullptr) << "the page's actions fold into one button";
  QTest::mouseClick(more, Qt::LeftButton);
  settle(window_.get());
  ASSERT_NE(topRoute(), nullptr);
  const auto rows = topRoute()->findChildren<kit::ElidedButton*>();
  ASSERT_FALSE(rows.empty());
  bool named = false;
  for (auto* row : rows) {
    SCOPED_TRACE(row->label().toStdString());
    if (kit::withoutBidiControls(row->label()) == add) {
      named = true;
      EXPECT_EQ(row->isElided(), smallest) << "cut only where the sheet is narrower than the label";
    }
    EXPECT_LE(row->width(), topRoute()->panel()->width());
    if (row->isElided()) {
      EXPECT_EQ(row->toolTip(), row->label());
    }
  }
  EXPECT_TRUE(named) << "a row adds the first tier";
  save("students-header-sheet");
}

std::vector<LongestLook> longestLooks() {
  std::vector<LongestLook> out;
  for (const bool dark : {false, true})
    for (const auto& size :
         {veskar::testing::ScreenSize{1366, 768, "1366x768"}, veskar::testing::kOpeningWindow,
          veskar::testing::kSmallestWindow, veskar::testing::kNarrowTallWindow, veskar::testing::kTinyWindow})
      out.push_back({dark, size});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Looks, LongestTextsStudentsScreens, ::testing::ValuesIn(longestLooks()),
                         [](const auto& info) {
                           return std::string(info.param.dark ? "dark" : "light") + "_" +
                                  info.param.size.name;
                         });

} // namespace
} // namespace veskar::students
