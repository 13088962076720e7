#pragma once

#include "core/services/worker_pool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace veskar::settings {

// The outcome of work done off the UI thread: the value, or the exception it threw.
template <typename T>
struct WorkResult {
  std::optional<T> value;
  std::exception_ptr error;
};

// Runs `work` on the program's worker pool and hands its outcome to `done` on the UI
// thread. `done` always runs (also when the view that asked has gone: it checks).
template <typename T>
void runOnWorker(std::function<T()> work, std::function<void(WorkResult<T>)> done) {
  workerPool().start([work = std::move(work), done = std::move(done)]() mutable {
    auto result = std::make_shared<WorkResult<T>>();
    try {
      result->value.emplace(work());
    } catch (...) {
      result->error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), result] { done(std::move(*result)); },
        Qt::QueuedConnection);
  });
}

} // namespace veskar::settings
