#include "resize_walk.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace veskar::testing {

std::vector<ScreenSize> resizeWalk() {
  return {kOpeningWindow, kTinyWindow,   kOpeningWindow,  kNarrowTallWindow,
          kLowWideWindow, kLaptopWindow, kProjectorWindow};
}

namespace {

// A new size travels through nested layouts one posted request per level (a card's own
// layout tells the one round it only when it is next activated): the screen is looked at
// once every level has followed, as the event loop has it a moment after the resize.
void settleLayouts() {
  for (int round = 0; round < 8; ++round) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

} // namespace

void walkThroughSizes(QWidget* window, const QString& screen,
                      const std::function<void(const ScreenSize&)>& atEachStep) {
  int step = 0;
  for (const ScreenSize& size : resizeWalk()) {
    ++step;
    SCOPED_TRACE(QString("%1, step %2 at %3").arg(screen).arg(step).arg(size.name).toStdString());
    window->resize(size.size());
    settleLayouts();
    if (atEachStep) atEachStep(size);
    expectNoScreenFaults(window, QString("%1-walk%2-%3").arg(screen).arg(step).arg(size.name));
  }
}

} // namespace veskar::testing
