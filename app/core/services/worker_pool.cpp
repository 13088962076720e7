#include "core/services/worker_pool.h"

#include "core/app_logger.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <limits>

namespace veskar {
namespace {

// Called as the application object goes: jobs that closed screens let go stop at their
// next check and end before the program does.
void drainWorkerPool() {
  if (!waitForWorkers()) AppLogger::warning("Background work was still running when the program ended");
}

} // namespace

QThreadPool& workerPool() {
  static QThreadPool* const pool = [] {
    // Never destroyed: a pool's destructor waits for its jobs without a limit.
    auto* made = new QThreadPool;
    made->setObjectName(QStringLiteral("veskar-worker"));
    made->setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    qAddPostRoutine(drainWorkerPool);
    return made;
  }();
  return *pool;
}

bool waitForWorkers(std::chrono::milliseconds limit) {
  return workerPool().waitForDone(static_cast<int>(
      std::min<std::chrono::milliseconds::rep>(limit.count(), std::numeric_limits<int>::max())));
}

} // namespace veskar
