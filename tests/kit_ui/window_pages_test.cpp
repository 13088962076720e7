// Full pages over a window: the top one follows the window's size; one covered by a later
// page is not resized (so not laid out) until the pages over it have gone.
#include "kit/ui/page_route.h"
#include "kit/ui/window_pages.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace veskar::kit;

namespace {

// A page that counts the resizes it is given, and its hidings.
class CountedPage : public QWidget {
public:
  int resizes = 0;
  int hidings = 0;

protected:
  void resizeEvent(QResizeEvent* event) override {
    ++resizes;
    QWidget::resizeEvent(event);
  }
  void hideEvent(QHideEvent* event) override {
    ++hidings;
    QWidget::hideEvent(event);
  }
};

// A main window whose own content (a page holding a view that needs 500 x 400 at least)
// lies in a holder under the window's full pages.
struct ContentWindow {
  QMainWindow window;
  QWidget* holder = new QWidget;
  CountedPage* content = new CountedPage;
  CountedPage* view = new CountedPage;

  ContentWindow() {
    window.setCentralWidget(holder);
    content->setParent(holder);
    auto* column = new QVBoxLayout(content);
    column->addWidget(view);
    view->setMinimumSize(500, 400);
    followWindowSizeUnderPages(content, holder, &window);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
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

TEST(WindowPages, TheWindowsContentKeepsItsSizeUnderAFullPageAndFollowsOnceTheLastHasGone) {
  ContentWindow w;
  EXPECT_EQ(w.content->geometry(), QRect(0, 0, 1200, 800));
  // The window cannot be made smaller than its content allows, as with the content in the
  // window's layout itself, and follows what the content needs.
  const auto leastWithContentInLayout = [](QSize viewLeast) {
    QMainWindow plain;
    auto* inside = new QWidget;
    auto* view = new QWidget;
    (new QVBoxLayout(inside))->addWidget(view);
    view->setMinimumSize(viewLeast);
    plain.setCentralWidget(inside);
    return plain.minimumSizeHint();
  };
  EXPECT_EQ(w.window.minimumSizeHint(), leastWithContentInLayout({500, 400}));
  w.view->setMinimumSize(600, 450);
  for (int pass = 0; pass < 3; ++pass) // the content's need reaches the window in passes
    QApplication::processEvents();
  EXPECT_EQ(w.window.minimumSizeHint(), leastWithContentInLayout({600, 450}));
  w.window.resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(w.window.size(), leastWithContentInLayout({600, 450}));

  w.window.resize(1200, 800);
  QApplication::processEvents();
  auto* first = new CountedPage;
  PageRoute* route = PageRoute::push(&w.window, first);
  auto* second = new CountedPage;
  PageRoute* over = PageRoute::push(&w.window, second);
  QApplication::processEvents();
  const int resizes = w.content->resizes;
  const int viewResizes = w.view->resizes;
  for (const QSize size : {QSize(1366, 768), QSize(700, 800), QSize(1024, 700)}) {
    w.window.resize(size);
    QApplication::processEvents();
    EXPECT_EQ(over->size(), size);
  }
  EXPECT_EQ(w.content->resizes, resizes) << "the covered content is not laid out";
  EXPECT_EQ(w.view->resizes, viewResizes);
  EXPECT_EQ(w.content->size(), QSize(1200, 800));
  EXPECT_TRUE(w.content->isVisible()) << "covered, not hidden";
  EXPECT_EQ(w.content->hidings, 0);

  over->pop();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(route->size(), QSize(1024, 700));
  EXPECT_EQ(w.content->size(), QSize(1200, 800)) << "still under the first page";

  route->hide();
  QApplication::processEvents();
  EXPECT_EQ(w.content->geometry(), w.holder->rect()) << "the last page hidden";
  EXPECT_EQ(w.content->size(), QSize(1024, 700));
  EXPECT_EQ(w.view->geometry(), w.content->layout()->contentsRect());

  route->show();
  w.window.resize(1366, 768);
  QApplication::processEvents();
  EXPECT_EQ(w.content->size(), QSize(1024, 700));
  delete route;
  QApplication::processEvents();
  EXPECT_EQ(w.content->size(), QSize(1366, 768)) << "the last page deleted";
  w.window.resize(800, 600);
  QApplication::processEvents();
  EXPECT_EQ(w.content->size(), QSize(800, 600));
  EXPECT_EQ(w.content->hidings, 0);
}

} // namespace
