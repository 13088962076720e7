// Renders the committees page under its header in the window the program opens at and in
// the smallest one, in both themes: a school without committees, then six committees (one
// with a long name) with the first one open. With VESKAR_SCREENS_DIR set, the images are
// written there.
#include "committees_page_fixture.h"
#include "screen_check.h"
#include "support/long_names.h"

#include <QSize>

#include <gtest/gtest.h>
#include <vector>

namespace veskar::committees {
namespace {

class CommitteesPageScreens : public testing::CommitteesPageTest, public ::testing::WithParamInterface<bool> {
protected:
  void shootAtBothSizes(const QString& what) {
    std::vector<QSize> sizes{veskar::testing::kOpeningWindow.size(), veskar::testing::kSmallestWindow.size()};
    // The windows of least room, in the light theme.
    if (!GetParam())
      for (const auto& size : veskar::testing::leastRoomSizes())
        sizes.push_back(size.size());
    for (const QSize size : sizes) {
      window_->resize(size);
      testing::settle(window_.get());
      veskar::testing::checkScreen(window_.get(), QStringLiteral("committees-%1-%2x%3-%4.png")
                                                      .arg(what)
                                                      .arg(size.width())
                                                      .arg(size.height())
                                                      .arg(GetParam() ? "dark" : "light"));
    }
  }
};

TEST_P(CommitteesPageScreens, EmptyAndWithACommitteeOpen) {
  kit::installAppTheme(GetParam() ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1200);
  underHeader();
  shootAtBothSizes("empty");

  createMixed(6);
  auto committees = page->controller().state().committees;
  committees[1].name =
      std::string(veskar::testing::longnames::kCommittee) + " — " + veskar::testing::longnames::kSchool;
  ASSERT_TRUE(page->controller().updateCommittee(committees[1]));
  auto first = committees.front();
  first.room = "B-12";
  first.supervisor = veskar::testing::longnames::kSupervisor;
  ASSERT_TRUE(page->controller().updateCommittee(first));
  page->openCommittee(first.id);
  clock_.advance(60000); // the toasts have gone
  shootAtBothSizes("page");
}

INSTANTIATE_TEST_SUITE_P(Themes, CommitteesPageScreens, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
} // namespace veskar::committees
