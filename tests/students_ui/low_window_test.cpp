// The leaf picker with paths longer than its rows, in the smallest window and a roomy one.
#include "students_ui_fixture.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/elided_button.h"
#include "students/ui/students_widgets.h"

#include "support/room_check.h"

#include <QScrollArea>
#include <QScrollBar>

namespace veskar::students {
namespace {

using testing::settle;

class LeafPickerRoomTest : public testing::StudentsUiTest {};

// A path wider than its row is cut at its end with "…" (whole as the tooltip); the rows
// never make the list scroll sideways, and a low window keeps the picker whole.
TEST_F(LeafPickerRoomTest, ALongPathIsCutWithAnEllipsisAndNothingScrollsSideways) {
  const QString arrow = QStringLiteral(" › ");
  const QString longPath =
      QStringLiteral("المرحلة الابتدائية") + arrow + QStringLiteral("الصف الثاني المتوسط العام") + arrow +
      QStringLiteral("شعبة العلوم الطبيعية والرياضيات المتقدمة") + arrow + QStringLiteral("فصل أ");
  const QStringList paths = {QStringLiteral("المرحلة الابتدائية") + arrow + QStringLiteral("أ"),
                             longPath,
                             longPath + arrow + QStringLiteral("ب"),
                             QStringLiteral("منازل"),
                             QStringLiteral("فصل ج"),
                             QStringLiteral("فصل د")};
  for (const QSize window : {QSize(400, 300), QSize(1024, 700)}) {
    SCOPED_TRACE(std::to_string(window.width()));
    resizeWindow(window.width(), window.height());
    int chosen = -1;
    showLeafPicker(window_.get(), QStringLiteral("انقل \"منى\" إلى"), paths,
                   [&chosen](int i) { chosen = i; });
    settle(window_.get());
    QWidget* panel = topRoute()->panel();
    EXPECT_EQ(veskar::testing::sidewaysScrolling(panel), "");
    EXPECT_EQ(veskar::testing::squeezedWidgets(panel), "");
    EXPECT_EQ(veskar::testing::scrollingInScrolling(panel), "");
    const auto rows = panel->findChildren<kit::ElidedButton*>("leafPickerRow");
    ASSERT_EQ(rows.size(), paths.size());
    for (int i = 0; i < rows.size(); ++i) {
      kit::ElidedButton* row = rows[i];
      EXPECT_LE(row->mapTo(panel, QPoint(row->width(), 0)).x(), panel->width());
      EXPECT_GE(row->mapTo(panel, QPoint()).x(), 0);
      if (row->isElided()) {
        EXPECT_TRUE(kit::withoutBidiControls(row->text()).contains(QChar(0x2026))) << i;
        EXPECT_EQ(row->toolTip(), paths[i]);
      } else {
        EXPECT_EQ(row->text(), paths[i]) << i;
      }
    }
    // The longest path is cut; a short one shows whole.
    EXPECT_TRUE(rows[2]->isElided());
    EXPECT_FALSE(rows[3]->isElided());
    // The first row shows whole as the picker opens, and a click on it picks it.
    EXPECT_TRUE(veskar::testing::shownWhole(rows[0]));
    QTest::mouseClick(rows[0], Qt::LeftButton);
    settle(window_.get());
    EXPECT_EQ(chosen, 0);
  }
}

// A school of hundreds of classes: every class is reached, in its order, by scrolling the
// list down and by the keys alone, and the one reached is the one chosen.
TEST_F(LeafPickerRoomTest, EveryClassOfALargeSchoolIsReachedByScrollingAndByTheKeys) {
  QStringList paths;
  for (int i = 0; i < 130; ++i)
    paths << QStringLiteral("المرحلة المتوسطة › الصف %1 › شعبة %2").arg(i / 10 + 1).arg(i % 10 + 1);
  resizeWindow(1024, 700);
  const auto rowsOf = [](QWidget* panel) { return panel->findChildren<kit::ElidedButton*>("leafPickerRow"); };

  int chosen = -1;
  showLeafPicker(window_.get(), QStringLiteral("اختر الفصل"), paths, [&chosen](int i) { chosen = i; });
  settle(window_.get());
  QWidget* panel = topRoute()->panel();
  // The list's own scroll area, the nearest round its rows.
  QScrollArea* scroll = nullptr;
  for (QWidget* w = rowsOf(panel).first(); w && !scroll; w = w->parentWidget())
    scroll = qobject_cast<QScrollArea*>(w);
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  for (int step = 0; step < 20 && rowsOf(panel).size() < paths.size(); ++step) {
    bar->setValue(bar->maximum());
    settle(window_.get());
  }
  auto rows = rowsOf(panel);
  ASSERT_EQ(rows.size(), paths.size()) << "scrolled to its end, the list holds every class";
  for (int i = 0; i < rows.size(); ++i)
    ASSERT_EQ(kit::withoutBidiControls(rows[i]->isElided() ? rows[i]->toolTip() : rows[i]->text()), paths[i])
        << i;
  QTest::mouseClick(rows.last(), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(chosen, paths.size() - 1);

  // Tab from the first class walks the classes in order, past the first rows made.
  chosen = -1;
  showLeafPicker(window_.get(), QStringLiteral("اختر الفصل"), paths, [&chosen](int i) { chosen = i; });
  settle(window_.get());
  panel = topRoute()->panel();
  activate();
  rowsOf(panel).first()->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 100; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  auto* focused = qobject_cast<kit::ElidedButton*>(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr) << "the focus left the classes";
  EXPECT_EQ(rowsOf(panel).indexOf(focused), 100);
  QTest::keyClick(focused, Qt::Key_Space);
  settle(window_.get());
  EXPECT_EQ(chosen, 100);

  // Back from "إلغاء", by Shift+Tab or Up, the keys reach the last class and every one
  // above it in turn, the first batch's end included.
  for (const Qt::Key back : {Qt::Key_Backtab, Qt::Key_Up}) {
    SCOPED_TRACE(QTest::toString(back));
    chosen = -1;
    showLeafPicker(window_.get(), QStringLiteral("اختر الفصل"), paths, [&chosen](int i) { chosen = i; });
    settle(window_.get());
    panel = topRoute()->panel();
    auto* cancel = panel->findChild<QPushButton*>("leafPickerCancel");
    ASSERT_NE(cancel, nullptr);
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, back);
    focused = qobject_cast<kit::ElidedButton*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(rowsOf(panel).indexOf(focused), paths.size() - 1);
    for (int i = static_cast<int>(paths.size()) - 2; i >= 0; --i) {
      QTest::keyClick(QApplication::focusWidget(), back);
      ASSERT_EQ(rowsOf(panel).indexOf(qobject_cast<kit::ElidedButton*>(QApplication::focusWidget())), i);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle(window_.get());
    EXPECT_EQ(chosen, 0);
  }
}

} // namespace
} // namespace veskar::students
