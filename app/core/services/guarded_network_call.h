#pragma once

#include <QException>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <chrono>
#include <memory>

namespace veskar {

class NetworkTimeoutError : public QException {
public:
  void raise() const override { throw *this; }
  NetworkTimeoutError* clone() const override { return new NetworkTimeoutError(*this); }
  const char* what() const noexcept override { return "network call timed out"; }
};

inline constexpr std::chrono::milliseconds kNetworkTimeLimit{12000};

// Completes with the call's result or error if it arrives within the limit, and
// otherwise fails with NetworkTimeoutError; whatever arrives later is absorbed.
// Must be called on a thread with a running event loop.
template <typename T>
QFuture<T> guardedNetworkCall(QFuture<T> call, std::chrono::milliseconds limit = kNetworkTimeLimit) {
  auto promise = std::make_shared<QPromise<T>>();
  auto done = std::make_shared<bool>(false);
  QFuture<T> guarded = promise->future();
  promise->start();

  auto* watcher = new QFutureWatcher<T>();
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  auto finish = [promise, done, watcher, timer]() {
    *done = true;
    promise->finish();
    timer->stop();
    timer->deleteLater();
    watcher->deleteLater();
  };
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [call, promise, done, finish]() mutable {
    if (*done) return;
    try {
      if constexpr (std::is_void_v<T>) {
        call.waitForFinished();
      } else {
        promise->addResult(call.result());
      }
    } catch (...) {
      promise->setException(std::current_exception());
    }
    finish();
  });
  QObject::connect(timer, &QTimer::timeout, timer, [promise, done, finish]() {
    if (*done) return;
    promise->setException(std::make_exception_ptr(NetworkTimeoutError()));
    finish();
  });
  watcher->setFuture(call);
  timer->start(limit);
  return guarded;
}

} // namespace veskar
