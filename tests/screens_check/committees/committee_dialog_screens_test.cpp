// Renders the committee dialogs in both themes, in the desktop windows and a phone width,
// with a school's long names. With
// VESKAR_SCREENS_DIR set, the images are written there.
#include "committee_dialogs_fixture.h"
#include "screen_check.h"
#include "support/long_names.h"

#include "committees/ui/committee_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace veskar::committees {
namespace {

using testing::group;
namespace longnames = veskar::testing::longnames;

struct DialogLook {
  bool dark;
  veskar::testing::ScreenSize size;
};

class CommitteeDialogScreens : public testing::CommitteeDialogsTest,
                               public ::testing::WithParamInterface<DialogLook> {
protected:
  void SetUp() override {
    CommitteeDialogsTest::SetUp();
    kit::installAppTheme(GetParam().dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    resizeWindow(GetParam().size.width, GetParam().size.height);
  }
  // Shoots the window under the open dialog, then closes the dialog.
  void shoot(kit::AppDialogRoute* route, const QString& name) {
    // A dialog settles in more than one round: its content measures itself, then the
    // panel takes that size.
    flush();
    flush();
    veskar::testing::checkScreen(window_.get(),
                                 QStringLiteral("committee-%1-%2-%3.png")
                                     .arg(name, GetParam().size.name, GetParam().dark ? "dark" : "light"));
    route->dismiss();
    flush();
  }
};

TEST_P(CommitteeDialogScreens, EveryDialog) {
  // Seats: separate home-study ranges on and an overlap refused.
  auto* seats = dialogs::assignSeats(
      window_.get(), {group("g1", longnames::kClass, 30, 4, 0), group("g2", "الصف الثاني", 25, 0, 1)},
      structure, [](auto) {});
  click("separateHomeStudy");
  click("suggestRanges");
  auto* second = find<QLineEdit>("seatStart_g2");
  ASSERT_NE(second, nullptr);
  second->setText("20");
  click("dialogConfirm");
  EXPECT_TRUE(find<QLabel>("dialogError"));
  shoot(seats, "seats");

  for (const auto& [mode, name] :
       {std::pair{"modeFresh", "create-fresh"}, std::pair{"modeMixed", "create-mixed"},
        std::pair{"modeByClassroom", "create-by-classroom"}}) {
    auto* create = dialogs::createCommittees(window_.get(), structure, [](auto) {});
    auto* choice = find<QAbstractButton>(mode);
    ASSERT_NE(choice, nullptr);
    choice->click();
    shoot(create, name);
  }

  model::Committee committee;
  committee.id = "c1";
  committee.name = longnames::kCommittee;
  committee.room = "B-12";
  committee.capacity = 30;
  committee.supervisor = longnames::kSupervisor;
  shoot(dialogs::committeeForm(window_.get(), committee, [](auto) {}), "form");
  shoot(dialogs::docType(window_.get(), [](auto) {}), "doc-type");
  shoot(dialogs::exportFormat(window_.get(), [](auto) {}), "export-format");
  shoot(dialogs::examHeader(window_.get(), longnames::kSchool, [](auto) {}), "exam-header");
  shoot(dialogs::receiptOptions(window_.get(), [](auto) {}), "receipt-options");
  shoot(dialogs::stickerSize(window_.get(), [](auto) {}), "sticker-size");
}

std::vector<DialogLook> committeeDialogLooks() {
  std::vector<DialogLook> out;
  for (const bool dark : {false, true})
    for (const auto& size : veskar::testing::screenSizes({{420, 820, "compact"}}))
      out.push_back({dark, size});
  // The windows of least room, in the light theme.
  for (const auto& size : veskar::testing::leastRoomSizes())
    out.push_back({false, size});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Looks, CommitteeDialogScreens, ::testing::ValuesIn(committeeDialogLooks()),
                         [](const auto& info) {
                           return std::string(info.param.dark ? "Dark" : "Light") + info.param.size.name;
                         });

} // namespace
} // namespace veskar::committees
