// Full pages over a window: the top one follows the window's size; one covered by a later
// page is not resized (so not laid out) until the pages over it have gone.
#include "kit/ui/page_route.h"
#include "kit/ui/window_pages.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace veskar::kit;

namespace {

// A page that counts the resizes it is given.
class CountedPage : public QWidget {
public:
  int resizes = 0;

protected:
  void resizeEvent(QResizeEvent* event) override {
    ++resizes;
    QWidget::resizeEvent(event);
  }
};

TEST(WindowPages, OnlyThePageOnTopFollowsTheWindowUntilThePagesOverItGo) {
  QWidget window;
  window.resize(1200, 800);
  window.show();
  auto* under = new CountedPage;
  PageRoute* route = PageRoute::push(&window, under);
  ASSERT_NE(route, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(route->geometry(), window.rect());

  auto* over = new CountedPage;
  over->setParent(&window);
  followWindowSize(over, &window);
  over->show();
  over->raise();
  QApplication::processEvents();
  const int before = under->resizes;
  for (const QSize size : {QSize(1366, 768), QSize(400, 300), QSize(1024, 700)}) {
    window.resize(size);
    QApplication::processEvents();
    EXPECT_EQ(over->size(), size);
  }
  EXPECT_EQ(under->resizes, before) << "the covered page is not laid out";
  EXPECT_EQ(route->size(), QSize(1200, 800));

  over->hide();
  QApplication::processEvents();
  EXPECT_EQ(route->size(), QSize(1024, 700)) << "on top again, it takes the window's size";
  EXPECT_EQ(under->resizes, before + 1);

  over->show();
  delete over;
  QApplication::processEvents();
  window.resize(800, 600);
  QApplication::processEvents();
  EXPECT_EQ(route->size(), QSize(800, 600));
  route->pop();
}

} // namespace
