#include "core/services/worker_pool.h"

#include "core/app_logger.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <limits>

namespace veskar {
namespace {

std::stop_source& workerStops() {
  static auto* stops = new std::stop_source; // never destroyed: running jobs read it at exit
  return *stops;
}

// Called as the application object goes, when the program has not ended its jobs before.
void drainWorkerPool() {
  (void)endWorkers();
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

std::stop_token workersStopToken() {
  return workerStops().get_token();
}

bool endWorkers(std::chrono::milliseconds limit) {
  workerStops().request_stop();
  const bool ended = waitForWorkers(limit);
  if (!ended) AppLogger::warning("Background work was still running when the program ended");
  return ended;
}

} // namespace veskar
