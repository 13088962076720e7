// The shadows of cards and raised buttons where they stand on the real screens, at the
// opening window and the smallest one, in both themes, read from the pixels beside them:
// the settings page in the home shell (its cards and button pairs), the wipe's
// confirmation dialog (a raised button in a dialog's actions row), the structure wizard's
// buttons and the library's folder tiles. A shadow lies under its neighbours, goes with
// its view, and shows only within the viewport of the scroll area it scrolls in.
#include "exams_page_fixture.h"
#include "screen_check.h"
#include "shadow_pixels.h"
#include "students_page_fixture.h"

#include "kit/ui/grid_tile_card.h"
#include "kit/ui/theme_installer.h"
#include "library/ui/exam_folder_grid.h"
#include "settings/services/update/update_service.h"
#include "shell/ui/home_page.h"
#include "shell/ui/home_views.h"
#include "students/ui/org_structure_setup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace veskar;
using kit::Brightness;
using veskar::testing::changedPixels;
using veskar::testing::expectShadowAround;
using veskar::testing::paintedWindow;
using veskar::testing::paintedWithoutShadows;

namespace {

const veskar::testing::ScreenSize kShadowSizes[] = {veskar::testing::kOpeningWindow,
                                                    veskar::testing::kSmallestWindow};

void shadowScreensTheme(Brightness brightness) {
  kit::installAppTheme(brightness == Brightness::dark ? kit::AppTheme::darkTheme()
                                                      : kit::AppTheme::lightTheme());
}

// Every animation at its end, every pending event and deletion run.
void shadowScreensSettle(QWidget* window) {
  for (int round = 0; round < 3; ++round) {
    for (auto* animation : window->findChildren<QVariantAnimation*>())
      if (animation->state() == QAbstractAnimation::Running) animation->setCurrentTime(animation->duration());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QRect shadowScreensRect(const QWidget* w, const QWidget* window) {
  return {w->mapTo(window, QPoint(0, 0)), w->size()};
}

// The other push button of the row `button` stands in.
QWidget* neighbourOf(QWidget* button) {
  for (auto* other : button->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (other != button && other->isVisible()) return other;
  return nullptr;
}

// Pixels of `window` outside `viewport` that the shadows of `views` change.
int shadowScreensLeak(QWidget* window, const QRect& viewport, const QList<QWidget*>& views) {
  const QImage with = paintedWindow(window);
  const QImage without = paintedWithoutShadows(window, views);
  const QRect all = window->rect();
  return changedPixels(with, without, QRect(all.left(), all.top(), all.width(), viewport.top())) +
         changedPixels(with, without, QRect(all.left(), viewport.bottom() + 1, all.width(), all.height())) +
         changedPixels(with, without, QRect(all.left(), viewport.top(), viewport.left(), viewport.height())) +
         changedPixels(with, without,
                       QRect(viewport.right() + 1, viewport.top(), all.width(), viewport.height()));
}

class SettingsShadowScreens : public ::testing::TestWithParam<Brightness> {
protected:
  void SetUp() override { shadowScreensTheme(GetParam()); }
  void TearDown() override { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_P(SettingsShadowScreens, CardsButtonPairsAndTheWipeDialogsActions) {
  shell::AppHomeViews views;
  settings::NoUpdateService updates;
  shell::HomePage::Params params;
  params.views = &views;
  params.updates = &updates;
  params.exit = [](int) {};
  for (const auto& size : kShadowSizes) {
    SCOPED_TRACE(size.name);
    shell::HomePage page(params);
    page.resize(size.size());
    page.show();
    shadowScreensSettle(&page);
    auto* scroll = page.findChild<QScrollArea*>("settingsScroll");
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();
    const QRect inView = shadowScreensRect(viewport, &page);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page scrolls";

    QList<QWidget*> raised = page.findChildren<QWidget*>("settingsGroupCard");
    ASSERT_GE(raised.size(), 4);
    auto* change = page.findChild<QPushButton*>("changeLocationButton");
    auto* backup = page.findChild<QPushButton*>("backupNowButton");
    ASSERT_TRUE(change && backup);
    raised << change << backup;
    // Read at as few scroll places as will show each view's bottom edge with room under it.
    QImage with;
    QImage without;
    for (QWidget* view : raised) {
      const QRect at = shadowScreensRect(view, &page);
      if (with.isNull() || at.bottom() + 20 > inView.bottom() || at.bottom() - 30 < inView.top()) {
        const QPoint bottom = view->mapTo(scroll->widget(), QPoint(view->width() / 2, view->height()));
        scroll->ensureVisible(bottom.x(), bottom.y(), 0, 60);
        shadowScreensSettle(&page);
        with = paintedWindow(&page);
        without = paintedWithoutShadows(&page);
      }
      expectShadowAround(view, &page, with, without);
      if (auto* button = qobject_cast<QPushButton*>(view)) {
        // The outlined neighbour of the pair shows no shadow over it.
        QWidget* neighbour = neighbourOf(button);
        ASSERT_NE(neighbour, nullptr);
        EXPECT_EQ(changedPixels(with, without, shadowScreensRect(neighbour, &page)), 0)
            << "over the neighbour";
      }
    }

    // A card cut by the viewport's top edge, and cards scrolled out of sight: no shadow
    // past the viewport, none of a card out of sight.
    QWidget* files =
        page.findChild<QWidget*>("filesAndBackupSection")->findChild<QWidget*>("settingsGroupCard");
    scroll->verticalScrollBar()->setValue(files->mapTo(scroll->widget(), QPoint(0, 0)).y() + 30);
    shadowScreensSettle(&page);
    ASSERT_LT(shadowScreensRect(files, &page).top(), inView.top());
    EXPECT_EQ(shadowScreensLeak(&page, inView, raised), 0) << "past the viewport";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shadowScreensSettle(&page);
    int outOfSight = 0;
    for (QWidget* view : raised) {
      if (shadowScreensRect(view, &page).bottom() + 20 >= inView.top()) continue;
      ++outOfSight;
      EXPECT_EQ(changedPixels(paintedWindow(&page), paintedWithoutShadows(&page, {view}), page.rect()), 0)
          << view->objectName().toStdString() << " out of sight";
    }
    EXPECT_GT(outOfSight, 0);

    // A hidden section takes its card's shadow with it.
    QWidget* appearance = page.findChild<QWidget*>("appearanceSection");
    QWidget* appearanceCard = appearance->findChild<QWidget*>("settingsGroupCard");
    appearance->hide();
    shadowScreensSettle(&page);
    for (QWidget* piece : kit::ShadowUnderlay::of(appearanceCard)->pieces())
      EXPECT_FALSE(piece->isVisible());
    appearance->show();
    shadowScreensSettle(&page);

    // The wipe's confirmation: its raised button casts its shadow in the actions row,
    // not over the text button beside it.
    auto* wipe = page.findChild<QPushButton*>("resetButton");
    scroll->ensureWidgetVisible(wipe);
    QTest::mouseClick(wipe, Qt::LeftButton);
    shadowScreensSettle(&page);
    auto* field = page.findChild<QLineEdit*>("resetConfirmField");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    for (const QChar c : QStringLiteral("حذف"))
      QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    auto* confirm = page.findChild<QPushButton*>("resetConfirm");
    ASSERT_TRUE(confirm && confirm->isEnabled());
    shadowScreensSettle(&page);
    with = paintedWindow(&page);
    without = paintedWithoutShadows(&page);
    expectShadowAround(confirm, &page, with, without);
    auto* cancel = page.findChild<QPushButton*>("resetCancel");
    EXPECT_EQ(changedPixels(with, without, shadowScreensRect(cancel, &page)), 0) << "over the cancel button";
    QTest::mouseClick(cancel, Qt::LeftButton);
    shadowScreensSettle(&page);
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsShadowScreens,
                         ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

class WizardShadowScreens : public students::testing::StudentsPageTest,
                            public ::testing::WithParamInterface<Brightness> {
protected:
  void SetUp() override {
    StudentsPageTest::SetUp();
    shadowScreensTheme(GetParam());
  }
};

// The structure wizard in its dialog: the raised button of each step casts its shadow
// under it and beside it, and none over the outlined button beside it.
TEST_P(WizardShadowScreens, StepButtons) {
  open();
  for (const auto& size : kShadowSizes) {
    SCOPED_TRACE(size.name);
    resizeWindow(size.width, size.height);
    page->editStructure();
    shadowScreensSettle(window_.get());
    auto* setup = find<students::OrgStructureSetup>("orgStructureSetup");
    ASSERT_NE(setup, nullptr);
    for (const auto step :
         {students::OrgStructureSetup::SetupStep::type, students::OrgStructureSetup::SetupStep::number}) {
      setup->goTo(step);
      shadowScreensSettle(window_.get());
      auto* forward = find<QPushButton>(step == students::OrgStructureSetup::SetupStep::type ? "setupForward"
                                                                                             : "setupSave");
      ASSERT_NE(forward, nullptr);
      const QImage with = paintedWindow(window_.get());
      const QImage without = paintedWithoutShadows(window_.get());
      expectShadowAround(forward, window_.get(), with, without);
      if (QWidget* back = find<QPushButton>("setupBack")) {
        EXPECT_EQ(changedPixels(with, without, shadowScreensRect(back, window_.get())), 0)
            << "over the back button";
      }
    }
    for (auto* route : routes())
      route->dismiss();
    shadowScreensSettle(window_.get());
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, WizardShadowScreens, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

class FolderTileShadowScreens : public library::testing::ExamsPageTest,
                                public ::testing::WithParamInterface<Brightness> {
protected:
  void SetUp() override {
    ExamsPageTest::SetUp();
    shadowScreensTheme(GetParam());
  }
};

// The exams page's folder tiles: each tile's card casts the cards' shadow under it and
// beside it, and none over the next tile's card.
TEST_P(FolderTileShadowScreens, FolderTilesCastTheCardsShadow) {
  using library::testing::sampleFolder;
  library_.folders = {sampleFolder("t1", "الفصل الدراسي الأول", std::nullopt, 0),
                      sampleFolder("t2", "الفصل الدراسي الثاني", std::nullopt, 1)};
  open();
  for (const auto& size : kShadowSizes) {
    SCOPED_TRACE(size.name);
    resizeWindow(size.width, size.height);
    page_->setGeometry(window_->rect());
    shadowScreensSettle(window_.get());
    const auto tiles = page_->findChildren<library::FolderTile*>();
    ASSERT_EQ(tiles.size(), 2);
    const QImage with = paintedWindow(window_.get());
    const QImage without = paintedWithoutShadows(window_.get());
    for (library::FolderTile* tile : tiles)
      expectShadowAround(tile->card(), window_.get(), with, without);
    // Across the middle of each card, clear of its rounded corners, the card as it paints.
    for (library::FolderTile* tile : tiles) {
      const QRect card = shadowScreensRect(tile->card(), window_.get());
      EXPECT_EQ(changedPixels(with, without, QRect(card.left(), card.center().y(), card.width(), 1)), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, FolderTileShadowScreens,
                         ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

} // namespace
