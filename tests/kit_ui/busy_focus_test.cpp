// Controls disabled for a busy state leave the focus with their view.
#include "kit/ui/busy_focus.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar::kit {
namespace {

// A view with two busy groups (a move and an import, say) and a button after them, the
// one Qt would hand a disabled button's focus to.
struct BusyCard {
  QWidget window;
  QWidget* card = new QWidget(&window);
  QPushButton* move = new QPushButton("move", card);
  QPushButton* clean = new QPushButton("clean", card);
  QPushButton* import = new QPushButton("import", card);
  QPushButton* after = new QPushButton("after", &window);

  BusyCard() {
    auto* column = new QVBoxLayout(card);
    for (QWidget* w : {move, clean, import})
      column->addWidget(w);
    auto* outer = new QVBoxLayout(&window);
    outer->addWidget(card);
    outer->addWidget(after);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

TEST(BusyFocus, TheViewKeepsTheFocusAndHandsItBackToItsControl) {
  for (const bool otherWindowActive : {false, true}) {
    SCOPED_TRACE(otherWindowActive ? "while a dialog window is active" : "in the active window");
    BusyCard c;
    c.clean->setFocus();
    QWidget dialog;
    if (otherWindowActive) {
      dialog.show();
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    setEnabledKeepingFocus(c.card, {c.move, c.clean}, false);
    EXPECT_EQ(c.window.focusWidget(), c.card);
    // Another group of the same view changing meanwhile leaves the kept focus alone.
    setEnabledKeepingFocus(c.card, {c.import}, false);
    setEnabledKeepingFocus(c.card, {c.import}, true);
    EXPECT_EQ(c.window.focusWidget(), c.card);
    setEnabledKeepingFocus(c.card, {c.move, c.clean}, true);
    EXPECT_EQ(c.window.focusWidget(), c.clean);
  }
}

TEST(BusyFocus, TheFocusElsewhereStaysWhereItIs) {
  BusyCard c;
  c.after->setFocus();
  setEnabledKeepingFocus(c.card, {c.move, c.clean}, false);
  EXPECT_EQ(c.window.focusWidget(), c.after);
  c.import->setFocus(); // the user moves on while the work runs
  setEnabledKeepingFocus(c.card, {c.move, c.clean}, true);
  EXPECT_EQ(c.window.focusWidget(), c.import);
  EXPECT_TRUE(c.move->isEnabled() && c.clean->isEnabled());
}

} // namespace
} // namespace veskar::kit
