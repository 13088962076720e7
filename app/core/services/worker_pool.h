#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <stop_token>
#include <utility>

namespace veskar {

// The threads of the program's long jobs: printing, exports, the expansion of scanned
// PDFs, folder listings and reads, Settings' work. Never Qt's shared pool: the window's
// painting splits the scaling and conversion of large pictures over that pool and waits
// for the pieces, so one long job there stalls every repaint on a machine of one or two
// cores.
//
// At least four threads whatever the machine, so that a job held up (a cancelled print
// finishing its page, a slow export) never keeps a short folder listing waiting. The
// pool is made on first use and never destroyed: when the program ends (at the latest
// as the application object goes) its jobs are asked to stop and waited for, up to
// kWorkerDrainLimit, so that none keeps the process alive or outlives what it uses.
QThreadPool& workerPool();

// The longest the end of the program waits for jobs still running.
inline constexpr std::chrono::seconds kWorkerDrainLimit{30};

// Waits (up to `limit`) until no job of the worker pool runs; false when some still does.
bool waitForWorkers(std::chrono::milliseconds limit = kWorkerDrainLimit);

// Asked to stop once the program ends: a long job that outlives the screen that started
// it (the expansion of a scanned PDF goes on after its page closes) stops at its next
// step.
std::stop_token workersStopToken();

// The program's end: asks the jobs to stop and waits for them (up to `limit`).
bool endWorkers(std::chrono::milliseconds limit = kWorkerDrainLimit);

// Runs `function(args...)` on the worker pool and gives its future.
template <typename Function, typename... Args>
auto runOnWorkers(Function&& function, Args&&... args) {
  return QtConcurrent::run(&workerPool(), std::forward<Function>(function), std::forward<Args>(args)...);
}

// The same on a pool of the caller's own (work that must run one job at a time, or
// pieces of one job that another thread waits for in order).
template <typename Function, typename... Args>
auto runOnPool(QThreadPool& pool, Function&& function, Args&&... args) {
  return QtConcurrent::run(&pool, std::forward<Function>(function), std::forward<Args>(args)...);
}

} // namespace veskar
