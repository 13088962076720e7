#include "core/services/guarded_network_call.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace veskar;
using namespace std::chrono_literals;

namespace {

// A call that answers (or fails) after `delay` on the event loop.
QFuture<int> delayedCall(int delayMs, bool fail) {
  auto promise = std::make_shared<QPromise<int>>();
  promise->start();
  QTimer::singleShot(delayMs, [promise, fail] {
    if (fail)
      promise->setException(std::make_exception_ptr(QUnhandledException()));
    else
      promise->addResult(7);
    promise->finish();
  });
  return promise->future();
}

} // namespace

TEST(GuardedNetworkCall, AnswerWithinTheLimitPassesThrough) {
  auto f = guardedNetworkCall(delayedCall(10, false), 500ms);
  QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 2000);
  EXPECT_EQ(f.result(), 7);
}

TEST(GuardedNetworkCall, OwnErrorPassesThrough) {
  auto f = guardedNetworkCall(delayedCall(10, true), 500ms);
  QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 2000);
  EXPECT_THROW(f.result(), QUnhandledException);
}

TEST(GuardedNetworkCall, LateAnswerTimesOutAndIsAbsorbed) {
  for (bool lateFails : {false, true}) {
    QElapsedTimer clock;
    clock.start();
    auto f = guardedNetworkCall(delayedCall(130, lateFails), 60ms);
    QTRY_VERIFY_WITH_TIMEOUT(f.isFinished(), 2000);
    EXPECT_LT(clock.elapsed(), 130);
    EXPECT_THROW(f.result(), NetworkTimeoutError);
    QTest::qWait(150); // the late answer arrives and changes nothing
    EXPECT_THROW(f.result(), NetworkTimeoutError);
  }
}
