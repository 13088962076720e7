// A list of a thousand items in a lazy grid: only what is in view is made, scrolling
// makes the rest as it comes into view, a new list of keys reuses what was made, tiles fill
// rows from the reading start, and the grid is one stop whose arrows run through every item.
#include "kit/ui/lazy_grid.h"
#include "kit/ui/theme_installer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using veskar::kit::LazyGrid;

namespace {

void lazySettle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

std::vector<std::string> lazyKeys(int from, int to) {
  std::vector<std::string> keys;
  for (int i = from; i < to; ++i)
    keys.push_back("k" + std::to_string(i));
  return keys;
}

// A window with a line edit above a scroll area holding a lazy grid of buttons named by
// their keys; every view made is counted.
class LazyGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    veskar::kit::installAppTheme(veskar::kit::AppTheme::lightTheme());
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(0, 0, 0, 0);
    before_ = new QLineEdit(window_.get());
    column->addWidget(before_);
    scroll_ = new QScrollArea(window_.get());
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(scroll_, 1);
    grid_ = new LazyGrid([this](int index) {
      ++made_;
      const QString name = QString::fromStdString(grid_->keys().at(static_cast<std::size_t>(index)));
      if (!takesKeys_(index)) {
        auto* heading = new QLabel(name);
        heading->setObjectName(name);
        return static_cast<QWidget*>(heading);
      }
      auto* button = new QPushButton(name);
      button->setObjectName(name);
      return static_cast<QWidget*>(button);
    });
    scroll_->setWidget(grid_);
    window_->resize(400, 330);
  }
  void show() {
    window_->show();
    lazySettle();
  }
  QStringList shownNames() const {
    QStringList names;
    for (QWidget* view : grid_->views())
      if (view->isVisible()) names << view->objectName();
    return names;
  }

  std::unique_ptr<QWidget> window_;
  QLineEdit* before_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  LazyGrid* grid_ = nullptr;
  int made_ = 0;
  // Items for which this is false are headings Tab does not stop at.
  std::function<bool(int)> takesKeys_ = [](int) { return true; };
};

TEST_F(LazyGridTest, OnlyTheItemsInViewAreMadeAndTheRestAsTheyScrollIntoView) {
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8}, [](int, int) { return 40; });
  grid_->setKeys(lazyKeys(0, 1000));
  show();
  EXPECT_EQ(grid_->height(), 1000 * 48 - 8) << "as high as all its rows";
  EXPECT_GT(made_, 5);
  EXPECT_LT(made_, 20) << "a thousand items, a screen of them made";
  const QStringList first = shownNames();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(first.front(), "k0");
  EXPECT_EQ(grid_->viewAt(0)->geometry(), QRect(0, 0, grid_->width(), 40));
  EXPECT_EQ(grid_->viewAt(1)->y(), 48);

  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
  lazySettle();
  EXPECT_TRUE(grid_->viewOf("k999") != nullptr && grid_->viewOf("k999")->isVisible())
      << "the last item is made as the list scrolls to it, before it is painted";
  EXPECT_TRUE(grid_->viewOf("k0")->isHidden()) << "what left the view is not laid out";
  EXPECT_LT(made_, 40);

  const int madeBefore = made_;
  scroll_->verticalScrollBar()->setValue(0);
  lazySettle();
  EXPECT_EQ(made_, madeBefore) << "scrolled back, the first items show as made";
  EXPECT_EQ(shownNames(), first);
}

// The scroll area's holder out of the window, as a sheet is while it slides in: the items
// its view will show are made and shown at once, not when the slide ends.
TEST_F(LazyGridTest, AHolderOutOfTheWindowShowsWhatItsViewWillShow) {
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8}, [](int, int) { return 40; });
  grid_->setKeys(lazyKeys(0, 1000));
  delete window_->layout();
  scroll_->setGeometry(0, 1000, 400, 300); // below the window's 330
  show();
  EXPECT_GT(made_, 5);
  EXPECT_LT(made_, 20);
  const QStringList shown = shownNames();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.front(), "k0");
}

TEST_F(LazyGridTest, ANewListShowsTheViewsMadeAndOnlyAForgottenKeyIsMadeAgain) {
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8}, [](int, int) { return 40; });
  grid_->setKeys(lazyKeys(0, 300));
  show();
  QWidget* k2 = grid_->viewOf("k2");
  ASSERT_NE(k2, nullptr);
  const int madeAtFirst = made_;

  // A search that keeps a few of the first items and one beyond the view.
  grid_->setKeys({"k2", "k4", "k250"});
  lazySettle();
  EXPECT_EQ(shownNames(), (QStringList{"k2", "k4", "k250"}));
  EXPECT_EQ(grid_->viewOf("k2"), k2) << "the same view, moved to the top";
  EXPECT_EQ(k2->y(), 0);
  EXPECT_EQ(made_, madeAtFirst + 1) << "only the item never in view before is made";
  EXPECT_TRUE(grid_->viewOf("k0")->isHidden());

  grid_->forget("k4");
  grid_->setKeys(lazyKeys(0, 300));
  lazySettle();
  EXPECT_EQ(made_, madeAtFirst + 2) << "back to the whole list: only the forgotten item is made again";
  EXPECT_NE(grid_->viewOf("k4"), nullptr);

  grid_->setKeys({});
  lazySettle();
  EXPECT_EQ(grid_->heightForWidth(grid_->width()), 0);
  EXPECT_TRUE(shownNames().isEmpty());
}

// Rows costly to measure are taken to have a height while the grid is unseen, whatever
// widths it is asked at on its way to its own, and measured once seen, at the width seen.
TEST_F(LazyGridTest, RowsMeasuredOnlyOnceTheGridIsSeen) {
  std::vector<int> widths;
  const auto heightOf = [](int index) { return 40 + index % 3 * 10; };
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8, .unseenHeight = 30},
                  [&](int index, int width) {
                    widths.push_back(width);
                    return heightOf(index);
                  });
  grid_->setKeys(lazyKeys(0, 100));
  for (const int width : {80, 604, 240})
    EXPECT_EQ(grid_->heightForWidth(width), 100 * 38 - 8) << "unseen at " << width;
  EXPECT_TRUE(widths.empty()) << "nothing measured unseen";

  show();
  int total = 0;
  for (int i = 0; i < 100; ++i)
    total += heightOf(i) + 8;
  EXPECT_EQ(grid_->height(), total - 8) << "seen: as high as its rows measured";
  EXPECT_EQ(grid_->viewAt(1)->geometry(), QRect(0, 48, grid_->width(), 50));
  EXPECT_EQ(grid_->viewAt(2)->y(), 106);
  EXPECT_LE(widths.size(), 200u) << "each row measured at the grid's width, with and without the scroll bar";
  EXPECT_NE(std::find(widths.begin(), widths.end(), grid_->width()), widths.end());
}

TEST_F(LazyGridTest, TilesShareTheRowsWidthFromTheReadingStart) {
  window_->setLayoutDirection(Qt::RightToLeft);
  grid_->setShape({.maxTileWidth = 172, .tileHeight = 132, .spacing = 8});
  struct Case {
    int width, columns;
  };
  for (const Case c : {Case{172, 1}, Case{181, 2}, Case{540, 3}, Case{1000, 6}})
    EXPECT_EQ(grid_->columnsAt(c.width), c.columns) << c.width;
  grid_->setKeys(lazyKeys(0, 7));
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  window_->resize(540, 600);
  show();
  ASSERT_EQ(grid_->width(), 540);
  const QRect first = grid_->itemRect(0);
  EXPECT_EQ(first.width(), (540 - 16) / 3);
  EXPECT_EQ(first.height(), 132);
  EXPECT_EQ(first.right(), 539) << "the first tile at the right, where an Arabic row begins";
  EXPECT_LT(grid_->itemRect(1).right(), first.left());
  EXPECT_EQ(grid_->itemRect(3).top(), 140) << "the fourth opens the second row";
  EXPECT_EQ(grid_->heightForWidth(540), 3 * 132 + 2 * 8);
  EXPECT_EQ(grid_->viewAt(0)->geometry(), first);
}

// A grid that does not scroll itself, low in a page that scrolls: the tiles the page
// shows are made, and the others as the page scrolls to them.
TEST_F(LazyGridTest, AGridInAPageThatScrollsMakesTheTilesThePageShows) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* above = new QWidget;
  above->setFixedHeight(150);
  column->addWidget(above);
  auto* tiles = new LazyGrid([this](int index) {
    ++made_;
    return new QPushButton(QString::number(index));
  });
  tiles->setShape({.maxTileWidth = 100, .tileHeight = 60, .spacing = 8});
  std::vector<std::string> keys = lazyKeys(0, 400);
  tiles->setKeys(keys);
  column->addWidget(tiles);
  scroll_->setWidget(page);
  show();
  const int columns = tiles->columnsAt(tiles->width());
  EXPECT_GT(made_, 0) << "the first rows show under what stands above them";
  EXPECT_LE(made_, 6 * columns);
  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
  lazySettle();
  ASSERT_NE(tiles->viewAt(399), nullptr);
  EXPECT_TRUE(tiles->viewAt(399)->isVisible());
  EXPECT_LT(made_, 20 * columns);
}

// The grid is one stop: Tab enters it on its first item and leaves it by the next Tab; the
// arrows run through every item in order, beyond those made, each scrolled into view; the
// keys come back to the item they left.
TEST_F(LazyGridTest, TheGridIsOneStopAndTheArrowsRunThroughEveryItemBeyondThoseMade) {
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8}, [](int, int) { return 40; });
  grid_->setKeys(lazyKeys(0, 60));
  show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  before_->setFocus();
  ASSERT_TRUE(before_->hasFocus());
  const int madeAtFirst = made_;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), grid_->viewAt(0)) << "Tab enters the grid on its first item";
  for (int i = 1; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    lazySettle();
    ASSERT_EQ(QApplication::focusWidget(), grid_->viewAt(i)) << "Down " << i;
  }
  EXPECT_GT(made_, madeAtFirst) << "the items the arrows reached were made as they reached them";
  const QRect shown = grid_->viewAt(39)->geometry().translated(grid_->pos());
  EXPECT_TRUE(scroll_->viewport()->rect().contains(shown)) << "the focused item is scrolled into view";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(38));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), before_) << "the next Tab leaves the grid";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(38)) << "back on the item the keys left";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  lazySettle();
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(59));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  lazySettle();
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(0));
}

TEST_F(LazyGridTest, TheArrowsReachTheNextItemThatTakesTheKeysPastThoseThatDoNot) {
  // Every fifth item a button, the four between headings: a run of headings taller than
  // the part of the grid made ahead of the view lies between two buttons.
  takesKeys_ = [](int index) { return index % 5 == 0; };
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8}, [](int, int) { return 60; });
  grid_->setKeys(lazyKeys(0, 100));
  show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  before_->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), grid_->viewAt(0));
  for (int i = 5; i < 100; i += 5) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    lazySettle();
    ASSERT_EQ(QApplication::focusWidget(), grid_->viewAt(i)) << "Down to item " << i;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(95)) << "the last stays at the end";
  for (int i = 90; i >= 0; i -= 5) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    lazySettle();
    ASSERT_EQ(QApplication::focusWidget(), grid_->viewAt(i)) << "Up to item " << i;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), before_) << "Shift+Tab leaves the grid backwards";
}

// Tiles side by side: the side arrows go along a row from its reading start, up and down a
// row away.
TEST_F(LazyGridTest, TheArrowsGoAlongTheTilesAndARowAway) {
  grid_->setShape({.maxTileWidth = 100, .tileHeight = 40, .spacing = 8});
  grid_->setKeys(lazyKeys(0, 40));
  show();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  const int columns = grid_->columnsAt(grid_->width());
  ASSERT_GT(columns, 2);
  grid_->viewAt(0)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); // onward in a right-to-left row
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(1 + columns));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(columns));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), grid_->viewAt(0));
}

} // namespace
