// The statistics bar's menu button looks like the kit's other buttons.
#include "committees/ui/committee_stats_bar.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/theme_look.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace veskar::committees {
namespace {

TEST(CommitteeStatsBarLook, TheGradesMenuIsAnOutlinedKitButtonNotANativeOne) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  CommitteesState state;
  state.totalStudents = 30;
  state.assignedStudents = 0;
  for (int i = 0; i < 2; ++i) {
    GroupStat g;
    g.node.id = "g" + std::to_string(i);
    g.node.name = i ? "الصف الثاني" : "الصف الأول";
    g.node.colorIndex = i;
    g.label = g.node.name;
    g.total = 15;
    state.groupStats.push_back(g);
  }
  model::OrgStructure structure = model::OrgStructure::defaults();
  StatsBar bar(state, structure);
  bar.resize(900, 60);
  bar.show();
  QApplication::processEvents();
  auto* menu = bar.findChild<QToolButton*>("statBreakdown");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  // Its label is drawn in the primary colour's words shade, as the kit's outlined buttons
  // draw theirs; a native button draws a grey bevel and dark text.
  const QColor primary = kit::wordsOf(kit::AppTheme::current().color(&kit::ColorScheme::primary));
  const QImage picture = menu->grab().toImage();
  int inPrimary = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c(picture.pixel(x, y));
      inPrimary += std::abs(c.red() - primary.red()) + std::abs(c.green() - primary.green()) +
                       std::abs(c.blue() - primary.blue()) <
                   40;
    }
  EXPECT_GT(inPrimary, 40) << "the label is in the primary colour";
}

} // namespace
} // namespace veskar::committees
