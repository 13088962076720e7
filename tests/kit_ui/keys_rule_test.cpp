// The program's rule for the keys: only the top route takes them, Tab follows the reading
// order of what is on view, the keys never drop when a control goes, every stop shows a
// mark and is scrolled into view.
#include "kit/ui/app_dialog.h"
#include "kit/ui/focus_mark.h"
#include "kit/ui/keys_lists.h"
#include "kit/ui/keys_rule.h"
#include "kit/ui/page_route.h"
#include "kit/ui/theme_installer.h"

#include "support/tab_walk.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace veskar::kit {
namespace {

QPushButton* keysButton(const QString& name, QWidget* parent = nullptr) {
  auto* b = new QPushButton(name, parent);
  b->setObjectName(name);
  return b;
}

QStringList stopNames(const QList<QWidget*>& stops) {
  QStringList out;
  for (QWidget* w : stops)
    out << w->objectName();
  return out;
}

void keysSettle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A window of the program's shape: the rail at the right, then a page of a search field, a
// list's button and a "delete" that asks about the paper it shows.
struct KeysWindow {
  QWidget window;
  QPushButton* exams;
  QPushButton* students;
  QLineEdit* search;
  QPushButton* open;
  QPushButton* remove;
  int removals = 0;

  KeysWindow() {
    installAppTheme(AppTheme::lightTheme());
    auto* row = new QHBoxLayout(&window);
    auto* rail = new QWidget;
    auto* railColumn = new QVBoxLayout(rail);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    // Made in another order than they stand: the page before the rail, the field last.
    open = keysButton("open");
    remove = keysButton("delete");
    search = new QLineEdit;
    search->setObjectName("search");
    exams = keysButton("exams");
    students = keysButton("students");
    pageColumn->addWidget(search);
    pageColumn->addWidget(open);
    pageColumn->addWidget(remove);
    railColumn->addWidget(exams);
    railColumn->addWidget(students);
    row->addWidget(rail);
    row->addWidget(page, 1);
    QObject::connect(remove, &QPushButton::clicked, [this] { ++removals; });
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

// A full page of a back, a field and a save, over the window.
QWidget* keysPage(const QString& prefix) {
  auto* page = new QWidget;
  page->setObjectName(prefix);
  auto* column = new QVBoxLayout(page);
  auto* bar = new QHBoxLayout;
  auto* back = keysButton(prefix + "Back");
  auto* save = keysButton(prefix + "Save");
  bar->addWidget(back);
  bar->addStretch(1);
  bar->addWidget(save);
  column->addLayout(bar);
  auto* field = new QLineEdit;
  field->setObjectName(prefix + "Field");
  column->addWidget(field);
  column->addStretch(1);
  return page;
}

// Both kinds of full page: a page route, and a page that leaves by deleting itself.
struct FullPageKind {
  const char* name;
  std::function<void(QWidget* context, QWidget* page)> push;
  std::function<void(QWidget* page)> close;
};

std::vector<FullPageKind> fullPageKinds() {
  return {
      {"page route", [](QWidget* context, QWidget* page) { PageRoute::push(context, page); },
       [](QWidget* page) { PageRoute::of(page)->pop(); }},
      {"full page", [](QWidget* context, QWidget* page) { pushFullPage(context, page, {}); },
       [](QWidget* page) { page->deleteLater(); }},
  };
}

TEST(KeysRule, TabStaysInTheFullPageOnTopBothWaysAndTheKeysComeBackWhenItCloses) {
  for (const FullPageKind& kind : fullPageKinds()) {
    SCOPED_TRACE(kind.name);
    KeysWindow w;
    w.open->setFocus(Qt::TabFocusReason);
    QWidget* page = keysPage("p");
    kind.push(w.open, page);
    keysSettle();
    QWidget* second = keysPage("q");
    kind.push(page, second);
    keysSettle();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
      const QList<QWidget*> stops = testing::walkTab(second, key, 20);
      const QStringList expected = key == Qt::Key_Tab ? QStringList{"qBack", "qSave", "qField"}
                                                      : QStringList{"qField", "qSave", "qBack"};
      EXPECT_EQ(stopNames(stops), expected) << "Tab " << key;
    }
    // Space on whatever the keys are on never runs what the pages cover.
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    EXPECT_EQ(w.removals, 0);

    second->findChild<QLineEdit*>("qField")->setFocus(Qt::TabFocusReason);
    page->findChild<QWidget*>("pSave")->setFocus(Qt::OtherFocusReason); // a covered page remade
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "qField") << "a covered page takes no keys";

    kind.close(second);
    keysSettle();
    // The page under it had none of its own yet: it holds them, and Tab starts in it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "pBack");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    kind.close(page);
    keysSettle();
    EXPECT_EQ(QApplication::focusWidget(), w.open) << "back to the control that opened the page";
  }
}

TEST(KeysRule, TabInADialogStaysInItAndTheKeysComeBackToTheFieldThatOpenedIt) {
  KeysWindow w;
  w.search->setFocus(Qt::TabFocusReason);
  AppDialogRoute* route = showAppDialog<int>(&w.window, [](const DialogCloser<int>&) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->addWidget(keysButton("first"));
    column->addWidget(keysButton("second"));
    return body;
  });
  keysSettle();
  route->panel()->findChild<QWidget*>("first")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(stopNames(testing::walkTab(route, Qt::Key_Tab, 10)), (QStringList{"second", "first"}));
  route->dismiss();
  keysSettle();
  EXPECT_EQ(QApplication::focusWidget(), w.search);
}

TEST(KeysRule, TabFollowsTheReadingOrderTheRailFirstWhateverTheOrderOfMaking) {
  KeysWindow w;
  w.exams->setFocus(Qt::TabFocusReason);
  const QList<QWidget*> forward = testing::walkTab(&w.window, Qt::Key_Tab, 20);
  EXPECT_EQ(stopNames(forward), (QStringList{"students", "search", "open", "delete", "exams"}));
  EXPECT_EQ(testing::tabFaults(&w.window, forward), QStringList());
  const QList<QWidget*> backward = testing::walkTab(&w.window, Qt::Key_Backtab, 20);
  EXPECT_EQ(stopNames(backward), (QStringList{"exams", "delete", "open", "search", "students"}));

  // A part made later stands in the middle: Tab meets it where it stands.
  auto* late = keysButton("late");
  static_cast<QVBoxLayout*>(w.open->parentWidget()->layout())->insertWidget(1, late);
  late->show();
  w.search->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.search, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), late);
}

TEST(KeysRule, AShortcutOfACoveredPageDoesNotRun) {
  KeysWindow w;
  int backs = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), w.open);
  QObject::connect(shortcut, &QShortcut::activated, [&] { ++backs; });
  w.open->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.open, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(backs, 1);
  QWidget* page = keysPage("p");
  PageRoute::push(w.open, page);
  keysSettle();
  page->findChild<QWidget*>("pField")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(backs, 1);
}

// A counter: minus, its value, plus; a button at its bound is disabled.
struct Counter {
  QWidget* box = new QWidget;
  QToolButton* minus = new QToolButton;
  QLabel* value = new QLabel;
  QToolButton* plus = new QToolButton;
  int count = 0, low = 0, high = 3;

  Counter() {
    auto* row = new QHBoxLayout(box);
    minus->setObjectName("minus");
    minus->setToolTip("less");
    plus->setObjectName("plus");
    plus->setToolTip("more");
    for (QToolButton* b : {minus, plus})
      b->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(minus);
    row->addWidget(value);
    row->addWidget(plus);
    QObject::connect(minus, &QToolButton::clicked, [this] { set(count - 1); });
    QObject::connect(plus, &QToolButton::clicked, [this] { set(count + 1); });
    set(1);
  }
  void set(int v) {
    count = v;
    value->setNum(v);
    minus->setEnabled(v > low);
    plus->setEnabled(v < high);
  }
};

TEST(KeysRule, ACounterDrivenToItsBoundKeepsTheKeysInItself) {
  KeysWindow w;
  Counter counter;
  auto* cancel = keysButton("إلغاء");
  auto* pageColumn = static_cast<QVBoxLayout*>(w.open->parentWidget()->layout());
  pageColumn->insertWidget(2, counter.box);
  pageColumn->insertWidget(3, cancel);
  counter.box->show();
  cancel->show();
  int cancels = 0;
  QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
  counter.plus->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    keysSettle();
  }
  EXPECT_EQ(counter.count, 0) << "at the top the keys went to minus, which lowered it to the bottom";
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(w.removals, 0);
  EXPECT_EQ(QApplication::focusWidget(), counter.plus) << "at the bottom, back to plus";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(counter.count, 1);
}

// What the keys were on goes; where they go.
TEST(KeysRule, TheKeysNeverDrop) {
  struct Case {
    const char* name;
    const char* focus; // in a row of "a" "b" "c" and "إلغاء"
    std::function<void(QWidget* row)> change;
    const char* keys; // the object name holding the keys after
  };
  const auto named = [](QWidget* row, const char* name) { return row->findChild<QWidget*>(name); };
  const std::vector<Case> cases = {
      {"hidden: its neighbour in the row", "b", [&](QWidget* row) { named(row, "b")->hide(); }, "a"},
      {"disabled with the one beside it: the next, not the cancel", "a",
       [&](QWidget* row) {
         named(row, "a")->setEnabled(false);
         named(row, "b")->setEnabled(false);
       },
       "c"},
      {"remade: the same control of the new row", "b",
       [&](QWidget* row) {
         delete named(row, "b");
         auto* fresh = keysButton("b");
         static_cast<QHBoxLayout*>(row->layout())->insertWidget(1, fresh);
       },
       "b"},
      {"the whole group busy: it holds them and gives them back", "b",
       [&](QWidget* row) {
         for (const char* name : {"a", "b", "c"})
           named(row, name)->setEnabled(false);
         keysSettle();
         EXPECT_EQ(QApplication::focusWidget(), row);
         for (const char* name : {"a", "b", "c"})
           named(row, name)->setEnabled(true);
       },
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeysWindow w;
    auto* row = new QWidget;
    row->setObjectName("row");
    auto* line = new QHBoxLayout(row);
    for (const char* name : {"a", "b", "c", "إلغاء"})
      line->addWidget(keysButton(QString::fromUtf8(name)));
    static_cast<QVBoxLayout*>(w.open->parentWidget()->layout())->insertWidget(0, row);
    row->show();
    named(row, c.focus)->setFocus(Qt::TabFocusReason);
    c.change(row);
    keysSettle();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.keys));
  }
}

TEST(KeysRule, AListIsOneStopWithTheArrowsInside) {
  KeysWindow w;
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  for (int i = 0; i < 5; ++i) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->addWidget(keysButton(QString("row%1").arg(i)));
    line->addWidget(keysButton(QString("fix%1").arg(i)));
    rows->addWidget(row);
  }
  markKeysList(list);
  static_cast<QVBoxLayout*>(w.open->parentWidget()->layout())->insertWidget(1, list);
  list->show();
  w.search->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(stopNames(testing::walkTab(&w.window, Qt::Key_Tab, 20)),
            (QStringList{"row0", "fix0", "open", "delete", "exams", "students", "search"}));
  QTest::keyClick(w.search, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "row2");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "fix2") << "the item's own control";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.open);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "row2") << "back on the item the keys left";
}

// The largest contrast ratio between a pixel of `before` and the same pixel of `after`.
double largestChange(const QImage& before, const QImage& after) {
  const auto luminance = [](QRgb c) {
    const auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  double best = 1;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) {
      const double a = luminance(before.pixel(x, y)), b = luminance(after.pixel(x, y));
      best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
  return best;
}

TEST(KeysRule, EveryStopShowsAMarkOfThreeToOneOnAPageAndOnAColouredBar) {
  KeysWindow w;
  auto* bar = new QWidget;
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, AppTheme::current().color(&ColorScheme::primary));
  bar->setPalette(palette);
  auto* barRow = new QHBoxLayout(bar);
  auto* onBar = new QToolButton;
  onBar->setObjectName("onBar");
  onBar->setToolTip("menu");
  onBar->setAutoRaise(true);
  onBar->setFocusPolicy(Qt::StrongFocus);
  barRow->addWidget(onBar);
  barRow->addStretch(1);
  static_cast<QVBoxLayout*>(w.open->parentWidget()->layout())->insertWidget(0, bar);
  bar->show();
  w.search->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(w.search, Qt::Key_Control); // the keyboard is in use
  keysSettle();
  for (QWidget* stop : std::initializer_list<QWidget*>{w.exams, w.open, onBar}) {
    SCOPED_TRACE(stop->objectName().toStdString());
    const QRect around = QRect(stop->mapTo(&w.window, QPoint(0, 0)), stop->size()).adjusted(-6, -6, 6, 6);
    w.search->setFocus(Qt::TabFocusReason);
    keysSettle();
    const QImage before = w.window.grab(around).toImage();
    stop->setFocus(Qt::TabFocusReason);
    keysSettle();
    EXPECT_NE(focusMarkShown(), nullptr);
    const QImage after = w.window.grab(around).toImage();
    EXPECT_GE(largestChange(before, after), 3.0);
  }
  // A click shows none: the pointer shows where it is.
  QTest::mouseClick(w.open, Qt::LeftButton);
  keysSettle();
  EXPECT_EQ(focusMarkShown(), nullptr);
}

TEST(KeysRule, AStopIsScrolledIntoViewAlsoAfterAResize) {
  installAppTheme(AppTheme::lightTheme());
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* lines = new QVBoxLayout(content);
  auto* first = keysButton("first");
  lines->addWidget(first);
  auto* gap = new QWidget;
  gap->setMinimumHeight(500);
  lines->addWidget(gap);
  auto* field = new QLineEdit;
  field->setObjectName("far");
  lines->addWidget(field);
  area->setWidget(content);
  column->addWidget(area);
  window.resize(1024, 420);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), field);
  const auto inView = [&] {
    const QRect place(field->mapTo(area->viewport(), QPoint(0, 0)), field->size());
    return area->viewport()->rect().contains(place);
  };
  EXPECT_TRUE(inView()) << "Tab brings the whole field into view";
  area->verticalScrollBar()->setValue(0);
  window.resize(400, 300);
  keysSettle();
  EXPECT_TRUE(inView()) << "a resize brings it into view again";
}

} // namespace
} // namespace veskar::kit
