// The kit's keys: Tab follows the layout, Return runs a focused button as Space does, a
// tappable frame is a stop only with an action.
#include "kit/ui/choice_row.h"
#include "kit/ui/return_runs_buttons.h"
#include "kit/ui/tab_order.h"
#include "kit/ui/tap_frame.h"

#include "support/tab_walk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar::kit {
namespace {

void showActive(QWidget& window) {
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(500, 400);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

QStringList names(const QList<QWidget*>& stops) {
  QStringList out;
  for (QWidget* w : stops)
    out << w->objectName();
  return out;
}

QPushButton* named(const char* name, QWidget* parent = nullptr) {
  auto* b = new QPushButton(QString::fromLatin1(name), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// Parts made in another order than they stand: a row put above the others after them, a
// grid filled from its end, a scroll area of buttons, and a field placed by hand last.
TEST(Keys, TabFollowsTheLayoutWhateverTheOrderOfMaking) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* save = named("save", &window);
  auto* cancel = named("cancel", &window);
  auto* actions = new QHBoxLayout;
  actions->addWidget(cancel);
  actions->addWidget(save);
  column->addLayout(actions);

  auto* area = new QScrollArea(&window);
  area->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->addWidget(named("row0"));
  rows->addWidget(named("row1"));
  area->setWidget(list);
  column->insertWidget(0, area);

  auto* grid = new QGridLayout;
  grid->addWidget(named("g11"), 1, 1);
  grid->addWidget(named("g10"), 1, 0);
  grid->addWidget(named("g01"), 0, 1);
  grid->addWidget(named("g00"), 0, 0);
  column->insertLayout(0, grid);
  auto* field = new QLineEdit(&window);
  field->setObjectName("field");
  column->insertWidget(0, field);

  orderTabStops(&window);
  showActive(window);
  save->setFocus(Qt::TabFocusReason);
  const QList<QWidget*> stops = veskar::testing::walkTab(&window);
  EXPECT_EQ(names(stops),
            (QStringList{"field", "g00", "g01", "g10", "g11", "row0", "row1", "cancel", "save"}));
  EXPECT_EQ(veskar::testing::tabFaults(&window, stops), QStringList());
  EXPECT_EQ(area->focusPolicy(), Qt::NoFocus); // it follows the focus through its rows

  // A scroll area of text alone keeps its stop: the keys scroll it.
  QScrollArea text;
  text.setWidget(new QWidget);
  orderTabStops(&text);
  EXPECT_NE(text.focusPolicy(), Qt::NoFocus);
}

// Outside a dialog, a scroll area of buttons is no stop: shown with its rows, or given
// them later and then landed on by Tab, the keys go into its content.
TEST(Keys, AScrollAreaOfControlsIsNoStopOfItsOwn) {
  keepScrollersOutOfTab();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = named("before", &window);
  column->addWidget(before);
  auto* area = new QScrollArea(&window);
  area->setWidgetResizable(true);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->addWidget(named("row0"));
  area->setWidget(list);
  column->addWidget(area);
  auto* text = new QScrollArea(&window); // nothing to stop on inside: the keys scroll it
  auto* page = new QWidget;
  auto* lines = new QVBoxLayout(page);
  text->setWidgetResizable(true);
  text->setWidget(page);
  column->addWidget(text);
  showActive(window);
  EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
  EXPECT_NE(text->focusPolicy(), Qt::NoFocus);

  // A row comes into it after it was shown: Tab landing on the area goes on to the row.
  auto* late = named("late");
  lines->addWidget(late);
  late->show();
  text->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(text->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(QApplication::focusWidget(), late);
}

TEST(Keys, ReturnRunsTheFocusedButtonAsSpaceDoes) {
  runButtonsOnReturn();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* push = named("push");
  auto* tool = new QToolButton;
  tool->setText("tool");
  auto* check = new QCheckBox("check");
  auto* choice = new ChoiceRow(QIcon(), QString::fromUtf8("جدول"), {});
  for (QWidget* w : std::initializer_list<QWidget*>{push, tool, check, choice})
    column->addWidget(w);
  showActive(window);
  struct Case {
    QAbstractButton* button;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
  };
  for (const Case& c :
       {Case{push, Qt::Key_Return, Qt::NoModifier, 1}, Case{tool, Qt::Key_Return, Qt::NoModifier, 1},
        Case{check, Qt::Key_Enter, Qt::KeypadModifier, 1}, Case{choice, Qt::Key_Return, Qt::NoModifier, 1},
        Case{push, Qt::Key_Return, Qt::ControlModifier, 0}, Case{choice, Qt::Key_Space, Qt::NoModifier, 1}}) {
    int clicks = 0;
    const auto connection = QObject::connect(c.button, &QAbstractButton::clicked, [&] { ++clicks; });
    c.button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c.button, c.key, c.modifiers);
    QObject::disconnect(connection);
    EXPECT_EQ(clicks, c.clicks) << c.button->text().toStdString() << " " << c.key;
  }
  EXPECT_TRUE(check->isChecked());

  // A real dialog keeps Qt's rule: its default button takes Return, once.
  QDialog dialog;
  auto* ok = new QPushButton("ok", &dialog);
  auto* box = new QCheckBox("box", &dialog);
  (new QVBoxLayout(&dialog))->addWidget(box);
  dialog.layout()->addWidget(ok);
  ok->setDefault(true);
  int accepted = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++accepted; });
  showActive(dialog);
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(accepted, 1);
}

TEST(Keys, AFrameIsAStopOnlyWithAnAction) {
  int taps = 0;
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* still = new TapFrame;
  auto* live = new TapFrame([&] { ++taps; });
  column->addWidget(still);
  column->addWidget(live);
  showActive(window);
  EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(still, Qt::Key_Return);
  QTest::mouseClick(still, Qt::LeftButton);
  EXPECT_EQ(taps, 0);
  live->setFocus(Qt::TabFocusReason);
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
    QTest::keyClick(live, key);
  QTest::mouseClick(live, Qt::LeftButton);
  EXPECT_EQ(taps, 4);
  live->setEnabled(false);
  QTest::mouseClick(live, Qt::LeftButton);
  EXPECT_EQ(taps, 4);
  live->setEnabled(true);
  live->setOnTap({});
  EXPECT_EQ(live->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace veskar::kit
