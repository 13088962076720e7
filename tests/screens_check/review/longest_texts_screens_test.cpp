// The objectives tab with an objective worded at length, in the desktop's 260-wide column
// and across a compact sheet, in both themes: its card and its line of the remedial plan
// wrap over as many lines as they need, never cut while the panel has room below.
#include "panel_fixture.h"
#include "screen_check.h"
#include "support/longest_texts.h"
#include "support/scored_papers.h"

#include "review/ui/correction_objectives_panel.h"

#include <QScrollArea>

using namespace veskar;
using namespace veskar::review;
using namespace veskar::review::paneltest;
using namespace veskar::testing::scored;
namespace longest = veskar::testing::longest;

namespace {

class LongestTextsObjectivesScreens : public PanelTest, public ::testing::WithParamInterface<bool> {};

// Ten papers over four questions, the first two right only on three of them: an objective
// over those two is weak and takes its line in the remedial plan.
SharedPapers longestTextsPapers() {
  std::vector<model::ScannedPaper> papers;
  for (int i = 0; i < 10; ++i) {
    std::vector<model::QuestionScore> s;
    s.push_back(i < 3 ? correct(1) : wrong(1, "ب"));
    s.push_back(i < 3 ? correct(2) : wrong(2, "ج"));
    s.push_back(correct(3));
    s.push_back(correct(4));
    papers.push_back(scoredPaper("p" + std::to_string(i) + ".jpg", result(s)));
  }
  return share(std::move(papers));
}

TEST_P(LongestTextsObjectivesScreens, ALongObjectiveWrapsWholeInItsCardAndItsRemedialLine) {
  useTheme(GetParam());
  const SharedObjectives objectives =
      objectivesOf({objective(longest::kObjective, 1, 2), objective("التطبيق", 3, 4)});
  for (const int width : {260, 420}) {
    SCOPED_TRACE(width);
    resizeWindow(width, 900);
    auto* panel = place(new CorrectionObjectivesPanel(longestTextsPapers(), objectives));
    const auto whole = [&](const char* name, const QString& part) {
      bool found = false;
      for (auto* label : panel->findChildren<kit::LineClampLabel*>(name)) {
        if (!label->text().contains(part)) continue;
        found = true;
        EXPECT_FALSE(label->isElided()) << name << " cut at " << label->shownLines().size() << " lines";
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
      }
      EXPECT_TRUE(found) << name;
    };
    whole("objectiveName", QString::fromUtf8(longest::kObjective));
    whole("remedialLine", QString::fromUtf8(longest::kObjective));
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("longest-objectives-%1-%2.png")
                                     .arg(width == 260 ? "column" : "full", GetParam() ? "dark" : "light"));
    delete panel;
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, LongestTextsObjectivesScreens, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
