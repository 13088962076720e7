// Renders the committee dialogs in both themes at a compact and a wide width. With
// VESKAR_SCREENS_DIR set, the images are written there.
#include "screen_check.h"
#include "shell_ui/kit_fixture.h"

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

struct DialogLook {
  bool dark;
  bool compact;
};

class CommitteeDialogScreens : public shell::testing::KitTest,
                               public ::testing::WithParamInterface<DialogLook> {
protected:
  void SetUp() override {
    KitTest::SetUp();
    shell::installAppTheme(GetParam().dark ? shell::AppTheme::darkTheme() : shell::AppTheme::lightTheme());
    resizeWindow(GetParam().compact ? 420 : 1000, GetParam().compact ? 820 : 720);
  }
  void settleDialogs() {
    for (int round = 0; round < 3; ++round) {
      for (auto* a : window_->findChildren<QVariantAnimation*>())
        if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  template <typename T = QWidget>
  T* visibleChild(const QString& name) const {
    for (T* w : window_->findChildren<T*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  void press(const QString& name) {
    auto* b = visibleChild<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    settleDialogs();
  }
  // Shoots the window under the open dialog, then closes the dialog.
  void shoot(shell::AppDialogRoute* route, const QString& name) {
    settleDialogs();
    veskar::testing::checkScreen(window_.get(), QStringLiteral("committee-%1-%2-%3.png")
                                                    .arg(name, GetParam().compact ? "compact" : "wide",
                                                         GetParam().dark ? "dark" : "light"));
    route->dismiss();
    settleDialogs();
  }
  const store::OrgStructure structure = store::OrgStructure::defaults();
};

GroupStat screenGroup(const char* id, const char* label, int total, int external, int colorIndex) {
  GroupStat g;
  g.node.id = id;
  g.label = label;
  g.node.colorIndex = colorIndex;
  g.total = total;
  g.external = external;
  return g;
}

TEST_P(CommitteeDialogScreens, EveryDialog) {
  // Seats: separate home-study ranges on and an overlap refused.
  auto* seats = dialogs::assignSeats(
      window_.get(), {screenGroup("g1", "الصف الأول", 30, 4, 0), screenGroup("g2", "الصف الثاني", 25, 0, 1)},
      structure, [](auto) {});
  press("separateHomeStudy");
  press("suggestRanges");
  auto* second = visibleChild<QLineEdit>("seatStart_g2");
  ASSERT_NE(second, nullptr);
  second->setText("20");
  press("dialogConfirm");
  EXPECT_TRUE(visibleChild<QLabel>("dialogError"));
  shoot(seats, "seats");

  for (const auto& [mode, name] :
       {std::pair{"modeFresh", "create-fresh"}, std::pair{"modeMixed", "create-mixed"},
        std::pair{"modeByClassroom", "create-by-classroom"}}) {
    auto* create = dialogs::createCommittees(window_.get(), structure, [](auto) {});
    auto* choice = visibleChild<QAbstractButton>(mode);
    ASSERT_NE(choice, nullptr);
    choice->click();
    shoot(create, name);
  }

  store::Committee committee;
  committee.id = "c1";
  committee.name = "اللجنة ٣";
  committee.room = "B-12";
  committee.capacity = 30;
  committee.supervisor = "أ. خالد";
  shoot(dialogs::committeeForm(window_.get(), committee, [](auto) {}), "form");
  shoot(dialogs::docType(window_.get(), [](auto) {}), "doc-type");
  shoot(dialogs::exportFormat(window_.get(), [](auto) {}), "export-format");
  shoot(dialogs::examHeader(window_.get(), "مدرسة النور", [](auto) {}), "exam-header");
  shoot(dialogs::receiptOptions(window_.get(), [](auto) {}), "receipt-options");
  shoot(dialogs::stickerSize(window_.get(), [](auto) {}), "sticker-size");
}

INSTANTIATE_TEST_SUITE_P(Looks, CommitteeDialogScreens,
                         ::testing::Values(DialogLook{false, false}, DialogLook{true, false},
                                           DialogLook{false, true}, DialogLook{true, true}));

} // namespace
} // namespace veskar::committees
