// Renders the committees page under its header in the window the program opens at and in
// the smallest one, in both themes: a school without committees, then six committees (one
// with a long name) with the first one open. With VESKAR_SCREENS_DIR set, the images are
// written there.
#include "committees_page_fixture.h"
#include "resize_walk.h"
#include "screen_check.h"
#include "support/long_names.h"
#include "support/mixed_names.h"

#include "committees/ui/committee_stats_bar.h"
#include "kit/ui/app_dialog.h"
#include "shell/ui/home_page.h"

#include <QPushButton>
#include <QSize>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <utility>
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

// The names a school types beside its Arabic ones, of one kind: its students, classes and
// grade (fixture_school.h), the first committee's name, room and supervisor, and the
// renamed student of that committee moved out of it.
struct CommitteesNames {
  const char* kind;
  void (*seed)(store::RecordStore&);
  const char* committee;
  const char* room;
  const char* supervisor;
  const char* moved;
};

const CommitteesNames kCommitteesNames[] = {
    {"latin", &veskar::testing::seedLatinNames, "Math 1.", "B-12.", "Mr. Smith Jr.", "Smith, J."},
    {"mixed", &veskar::testing::seedMixedNames, veskar::testing::kCodeCommittee, veskar::testing::kCodeRoom,
     "أ. Karim Nassar (2)", veskar::testing::kLatinLedStudent},
};

// Students of the school named in Latin letters, or mixing them with Arabic words, digits,
// signs and brackets, beside Arabic ones, seated in committees, in the opening window and
// the smallest, light: the list, the open committee's members and the dialogs on one
// member and on the committee show each name in its own order.
class CommitteesNamesScreens
    : public testing::CommitteesPageTest,
      public ::testing::WithParamInterface<std::tuple<veskar::testing::ScreenSize, CommitteesNames>> {
protected:
  const veskar::testing::ScreenSize& size() const { return std::get<0>(GetParam()); }
  const CommitteesNames& names() const { return std::get<1>(GetParam()); }
  void shot(const QString& what) {
    veskar::testing::checkScreen(
        window_.get(), QStringLiteral("committees-%1-%2-%3-light.png").arg(names().kind, what, size().name));
  }
  void closeDialogs() {
    for (auto* route : window_->findChildren<kit::AppDialogRoute*>())
      route->dismiss();
    testing::settle(window_.get());
  }
};

TEST_P(CommitteesNamesScreens, ListMembersAndDialogs) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  names().seed(*recordStore.service);
  open(1200);
  underHeader();
  createMixed(2);
  auto first = page->controller().state().committees.front();
  first.name = names().committee;
  first.room = names().room;
  first.supervisor = names().supervisor;
  ASSERT_TRUE(page->controller().updateCommittee(first));
  page->openCommittee(first.id);
  clock_.advance(60000); // the toasts have gone
  window_->resize(size().size());
  testing::settle(window_.get());
  shot("page");

  // The renamed student of the first committee, or of the second when the mixing seated
  // them there.
  std::optional<std::pair<model::Committee, CommitteeMember>> moved;
  for (const auto& committee : page->controller().state().committees) {
    const auto roster = page->controller().state().rosterByCommittee.at(committee.id);
    const auto named = std::find_if(roster.begin(), roster.end(),
                                    [&](const CommitteeMember& m) { return m.name == names().moved; });
    if (named != roster.end() && !moved) moved.emplace(committee, *named);
  }
  ASSERT_TRUE(moved);
  page->moveStudentFlow(moved->first, moved->second);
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

// The home shell's views, the committees one being the page of the test.
class CommitteesUnderTheHomeViews : public shell::HomeViewFactory {
public:
  explicit CommitteesUnderTheHomeViews(QWidget* page) : page_(page) {}
  QWidget* makeExamsPage(const shell::ActiveSchool&, library::FolderNavController*) override {
    return new QWidget;
  }
  QWidget* makeStudentsPage(const QString&) override { return new QWidget; }
  QWidget* makeCommitteesPage(const QString&) override { return page_; }
  QWidget* makeSettingsPage() override { return new QWidget; }

private:
  QWidget* page_;
};

using CommitteesUnderTheHome = testing::CommitteesPageTest;

// Six committees with seated students, under the program's own header (the home shell),
// through the resize walk: every action the page publishes stands whole at every width,
// the search field, the statistics bar (its total and grade menu at least) and the export
// button's whole label; in the compact header those that do not fit in the bar stand in the
// line under it.
TEST_F(CommitteesUnderTheHome, TheHeadersActionsStandWholeThroughTheResizeWalk) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  open(1200);
  createMixed(6);
  clock_.advance(60000); // the toasts have gone
  CommitteesUnderTheHomeViews views(page);
  shell::HomePage::Params params;
  params.activeSchool = [] {
    return shell::ActiveSchool{veskar::testing::kFixtureSchoolId, QStringLiteral("مدرسة النور")};
  };
  params.views = &views;
  params.exit = [](int) {};
  shell::HomePage home(params);
  home.setMinimumSize(400, 300); // the program's window
  home.resize(veskar::testing::kOpeningWindow.size());
  home.show();
  home.navigateTo("committees");
  testing::settle(&home);
  veskar::testing::walkThroughSizes(&home, "committees-home", [&](const veskar::testing::ScreenSize&) {
    testing::settle(&home);
    for (const char* name : {"committeeSearch", "committeeStatsBar", "exportDocs", "committeesMenu"}) {
      QWidget* action = nullptr;
      for (QWidget* w : home.findChildren<QWidget*>(name))
        if (w->isVisible()) action = w;
      ASSERT_NE(action, nullptr) << name;
      EXPECT_GE(action->width(), action->minimumSizeHint().width()) << name;
      EXPECT_TRUE(home.rect().contains(QRect(action->mapTo(&home, QPoint()), action->size()))) << name;
    }
    // The statistics bar shows its total and its grade menu whole, at least nine tenths of
    // their own size (the menu opens the breakdown).
    auto* stats = home.findChild<StatsBar*>("committeeStatsBar");
    EXPECT_GE(stats->scale(), 0.9);
    for (const char* part : {"statTotal", "statBreakdown"}) {
      QWidget* shown = stats->findChild<QWidget*>(part);
      ASSERT_NE(shown, nullptr) << part;
      EXPECT_FALSE(shown->isHidden()) << part;
      const QRectF drawn = stats->drawnRect(shown);
      EXPECT_TRUE(QRectF(stats->rect()).contains(drawn)) << part;
      EXPECT_GE(drawn.width(), 0.9 * shown->sizeHint().width()) << part;
    }
    auto* exportDocs = home.findChild<QPushButton*>("exportDocs");
    EXPECT_GE(exportDocs->width(), exportDocs->sizeHint().width()) << "its whole label";
  });
  page = nullptr; // the home shell's
}

INSTANTIATE_TEST_SUITE_P(Sizes, CommitteesNamesScreens,
                         ::testing::Combine(::testing::Values(veskar::testing::kOpeningWindow,
                                                              veskar::testing::kTinyWindow),
                                            ::testing::ValuesIn(kCommitteesNames)),
                         [](const auto& info) {
                           return std::string("W") + std::get<0>(info.param).name + "_" +
                                  std::get<1>(info.param).kind;
                         });

INSTANTIATE_TEST_SUITE_P(Themes, CommitteesPageScreens, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Dark" : "Light"); });

} // namespace
} // namespace veskar::committees
