// Renders the committees page under its header in the window the program opens at and in
// the smallest one, in both themes: a school without committees, then six committees (one
// with a long name) with the first one open. With VESKAR_SCREENS_DIR set, the images are
// written there.
#include "committees_page_fixture.h"
#include "screen_check.h"
#include "support/long_names.h"

#include "kit/ui/app_dialog.h"

#include <QSize>

#include <algorithm>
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

// Students of the school named in Latin letters beside Arabic ones (a class "B-12.", a
// grade "Grade 3."), seated in committees one of which is "Math 1." in room "B-12.", in
// the opening window and the smallest, light: the list, the open committee's members and
// the dialogs on one member and on the committee show each name in its own order.
class CommitteesLatinScreens : public testing::CommitteesPageTest,
                               public ::testing::WithParamInterface<veskar::testing::ScreenSize> {
protected:
  void shot(const QString& what) {
    veskar::testing::checkScreen(
        window_.get(), QStringLiteral("committees-latin-%1-%2-light.png").arg(what, GetParam().name));
  }
  void closeDialogs() {
    for (auto* route : window_->findChildren<kit::AppDialogRoute*>())
      route->dismiss();
    testing::settle(window_.get());
  }
};

TEST_P(CommitteesLatinScreens, ListMembersAndDialogs) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  veskar::testing::seedLatinNames(*recordStore.service);
  open(1200);
  underHeader();
  createMixed(2);
  auto first = page->controller().state().committees.front();
  first.name = "Math 1.";
  first.room = "B-12.";
  first.supervisor = "Mr. Smith Jr.";
  ASSERT_TRUE(page->controller().updateCommittee(first));
  page->openCommittee(first.id);
  clock_.advance(60000); // the toasts have gone
  window_->resize(GetParam().size());
  testing::settle(window_.get());
  shot("page");

  const auto roster = page->controller().state().rosterByCommittee.at(first.id);
  const auto latin = std::find_if(roster.begin(), roster.end(),
                                  [](const CommitteeMember& m) { return m.name == "Smith, J."; });
  ASSERT_NE(latin, roster.end());
  page->moveStudentFlow(first, *latin);
  testing::settle(window_.get());
  shot("move-student");
  closeDialogs();
  page->editCommitteeFlow(first);
  testing::settle(window_.get());
  shot("edit");
  closeDialogs();
  page->deleteCommitteeFlow(first);
  testing::settle(window_.get());
  shot("delete");
  closeDialogs();
}

INSTANTIATE_TEST_SUITE_P(Sizes, CommitteesLatinScreens,
                         ::testing::Values(veskar::testing::kOpeningWindow, veskar::testing::kTinyWindow),
                         [](const auto& info) { return std::string("W") + info.param.name; });

INSTANTIATE_TEST_SUITE_P(Themes, CommitteesPageScreens, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
} // namespace veskar::committees
