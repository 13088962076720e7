// The kit's search field and segmented control, as a user works them.
#include "kit/ui/font_icon.h"
#include "kit/ui/search_field.h"
#include "kit/ui/segmented_control.h"
#include "support/glyph_direction.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace veskar::kit {
namespace {

using veskar::testing::sameGlyph;

// The button the field shows for one of its actions.
QToolButton* shownFor(QLineEdit& field, QAction* action) {
  for (auto* b : field.findChildren<QToolButton*>())
    if (b->defaultAction() == action) return b;
  return nullptr;
}

TEST(SearchField, ShowsItsSymbolAndClearsOnlyWhileItHoldsText) {
  SearchField field("meeting_room", QStringLiteral("بحث عن لجنة"), QStringLiteral("مسح"));
  field.setLayoutDirection(Qt::RightToLeft);
  field.resize(300, 40);
  field.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
  QAction* symbol = field.findChild<QAction*>("searchFieldIcon");
  ASSERT_NE(symbol, nullptr);
  EXPECT_TRUE(sameGlyph(symbol->icon().pixmap(24, 24), icon("meeting_room", Qt::black).pixmap(24, 24)));
  QAction* clear = field.clearAction();
  EXPECT_EQ(clear->toolTip(), QStringLiteral("مسح"));
  EXPECT_TRUE(sameGlyph(clear->icon().pixmap(24, 24), icon("close", Qt::black).pixmap(24, 24)));
  EXPECT_FALSE(clear->isVisible());

  for (const QChar c : QStringLiteral("ب-1"))
    QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  EXPECT_TRUE(clear->isVisible());
  QToolButton* button = shownFor(field, clear);
  ASSERT_NE(button, nullptr);
  // The symbol at the start (the right), the clear button at the end.
  QToolButton* lead = shownFor(field, symbol);
  ASSERT_NE(lead, nullptr);
  EXPECT_GT(lead->geometry().center().x(), button->geometry().center().x());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(field.text().isEmpty());
  EXPECT_FALSE(clear->isVisible());

  // A lower field keeps its text inside its height.
  field.setFieldHeight(36);
  EXPECT_EQ(field.height(), 36);
  EXPECT_LE(field.fontMetrics().height(), field.contentsRect().height());
}

TEST(SegmentedControl, KeepsExactlyOneChoiceAndReportsOnlyAChange) {
  SegmentedControl control({{0, QStringLiteral("الكل"), {}},
                            {1, QStringLiteral("حضوري"), {}},
                            {2, QStringLiteral("منازل"), QStringLiteral("homeSegment")}},
                           0);
  control.show();
  QSignalSpy chosen(&control, &SegmentedControl::chosen);
  const auto checked = [&] {
    std::vector<int> out;
    for (int v : {0, 1, 2})
      if (control.segment(v)->isChecked()) out.push_back(v);
    return out;
  };
  EXPECT_EQ(checked(), std::vector<int>{0});
  EXPECT_EQ(control.findChild<QAbstractButton*>("homeSegment"), control.segment(2));
  struct Step {
    int click;
    int selected;
    int reports;
  };
  // Another segment is chosen and reported; the chosen one again changes nothing.
  for (const Step& s : {Step{2, 2, 1}, Step{2, 2, 1}, Step{1, 1, 2}, Step{0, 0, 3}}) {
    QTest::mouseClick(control.segment(s.click), Qt::LeftButton);
    EXPECT_EQ(control.selected(), s.selected) << s.click;
    EXPECT_EQ(checked(), std::vector<int>{s.selected}) << s.click;
    EXPECT_EQ(chosen.count(), s.reports) << s.click;
  }
  EXPECT_EQ(chosen.last().at(0).toInt(), 0);
  // Set from outside: shown, not reported. No segment carries a check mark.
  control.setSelected(1);
  EXPECT_EQ(checked(), std::vector<int>{1});
  EXPECT_EQ(chosen.count(), 3);
  for (int v : {0, 1, 2})
    EXPECT_TRUE(control.segment(v)->icon().isNull()) << v;
  // Announced as buttons with a selected state, not as check boxes.
  for (int v : {0, 1, 2}) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control.segment(v));
    ASSERT_NE(a, nullptr) << v;
    EXPECT_EQ(a->role(), QAccessible::Button) << v;
    EXPECT_EQ(bool(a->state().selected), v == 1) << v;
    EXPECT_FALSE(a->state().checkable || a->state().checked) << v;
  }
}

} // namespace
} // namespace veskar::kit
