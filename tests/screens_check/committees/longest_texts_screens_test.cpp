// The committees page with the longest texts a school types: a committee named with its
// hall, building and floor, and a stage whose name is wider than its column in the
// breakdown of the grades; from the widest window schools have to the smallest, in both
// themes. Every text is whole or cut with "…", and nothing scrolls sideways.
#include "committees_page_fixture.h"
#include "cut_by_the_rule.h"
#include "screen_check.h"
#include "support/longest_texts.h"

#include "kit/color_scheme.h"
#include "kit/ui/line_clamp_label.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace veskar::committees {
namespace {

namespace longest = veskar::testing::longest;

class LongestTextsCommitteesScreens : public testing::CommitteesPageTest,
                                      public ::testing::WithParamInterface<bool> {
protected:
  QString name(const QString& what, const char* size) const {
    return QStringLiteral("longest-committees-%1-%2-%3.png").arg(what, size, GetParam() ? "dark" : "light");
  }
};

// Compact, the list fills the page and an opened committee's page shows its name in its
// title bar, cut with "…" at the window's edge; the title asks no width of the page while
// the list shows.
TEST_P(LongestTextsCommitteesScreens, TheCompactTitleBarCutsALongName) {
  kit::installAppTheme(GetParam() ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  longest::seedLongestNames(*recordStore.service);
  open(1200);
  underHeader();
  createMixed(2);
  auto first = page->controller().state().committees.front();
  first.name = longest::kCommittee;
  ASSERT_TRUE(page->controller().updateCommittee(first));
  clock_.advance(60000); // the toasts have gone
  for (const auto& size :
       {veskar::testing::ScreenSize{1366, 768, "1366x768"}, veskar::testing::kOpeningWindow,
        veskar::testing::kSmallestWindow, veskar::testing::kNarrowTallWindow, veskar::testing::kTinyWindow}) {
    SCOPED_TRACE(size.name);
    window_->resize(size.size());
    testing::settle(window_.get());
    veskar::testing::checkScreen(window_.get(), name("list", size.name));
    if (size.width >= kit::kCompactBreakpoint) continue;
    page->openCommittee(first.id);
    testing::settle(window_.get());
    auto* title = find<kit::LineClampLabel>("detailPageTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8(longest::kCommittee));
    EXPECT_TRUE(window_->rect().contains(QRect(title->mapTo(window_.get(), QPoint()), title->size())));
    veskar::testing::expectCutByTheRule(title);
    veskar::testing::checkScreen(window_.get(), name("detail", size.name));
    click("detailBack");
  }
}

// The breakdown of the grades: a column 260 wide under its stage's name, which is cut with
// "…" and shows whole as its tooltip.
TEST_P(LongestTextsCommitteesScreens, TheBreakdownCutsALongStageName) {
  kit::installAppTheme(GetParam() ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  longest::seedLongestNames(*recordStore.service);
  open(1200);
  underHeader();
  createMixed(2);
  clock_.advance(60000);
  window_->resize(veskar::testing::kOpeningWindow.size());
  testing::settle(window_.get());
  auto* menuButton = find<QToolButton>("statBreakdown");
  ASSERT_NE(menuButton, nullptr);
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    opened = menu != nullptr && menu->isVisible();
    if (!opened) return;
    kit::LineClampLabel* stage = nullptr;
    for (auto* heading : menu->findChildren<kit::LineClampLabel*>("breakdownHeading"))
      if (heading->text() == QString::fromUtf8(longest::kStage)) stage = heading;
    EXPECT_NE(stage, nullptr) << "the stage heads its column";
    if (stage) {
      EXPECT_LE(stage->width(), 260);
      EXPECT_TRUE(stage->isElided()) << "wider than its column";
      veskar::testing::expectCutByTheRule(stage);
    }
    veskar::testing::checkScreen(menu, name("breakdown", veskar::testing::kOpeningWindow.name));
    menu->close();
  });
  QTest::mouseClick(menuButton, Qt::LeftButton);
  ASSERT_TRUE(opened) << "the breakdown did not open";
}

INSTANTIATE_TEST_SUITE_P(Themes, LongestTextsCommitteesScreens, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
} // namespace veskar::committees
