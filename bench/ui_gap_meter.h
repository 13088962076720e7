#pragma once

// What a user feels of a screen's work: the longest the UI thread goes without running
// its event loop, and the process's memory.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace veskar::bench {

using UiClock = std::chrono::steady_clock;

// The process's resident memory now, in MB.
inline double residentMb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most resident memory the process has had, in MB.
inline double peakResidentMb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

inline double msSince(UiClock::time_point begin) {
  return std::chrono::duration<double, std::milli>(UiClock::now() - begin).count();
}

// The processor time the calling thread has used, in ms.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The processor time the whole process has used, in ms.
inline double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Measures the longest stretch between two turns of the event loop while `done` is false:
// in time (longestMs), and in the UI thread's own processor time (longestWorkMs), which
// is what the stretch would last on a core of its own, whatever else the machine runs.
struct UiGapMeter {
  double longestMs = 0;
  double longestWorkMs = 0;
  template <typename Done>
  void runUntil(Done done) {
    auto last = UiClock::now();
    double lastWork = threadCpuMs();
    while (!done()) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      const auto now = UiClock::now();
      const double work = threadCpuMs();
      longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
      longestWorkMs = std::max(longestWorkMs, work - lastWork);
      last = now;
      lastWork = work;
    }
  }
  // The same with the event loop waiting for events between turns, as a window's does,
  // so that the process's other threads have the processor meanwhile (on one core the
  // spinning of runUntil takes half of it from them). A tick every 10 ms stands in for
  // the repaints a window asks for: the gap is the longest between two ticks, and
  // `onTick(gap)` sees each one.
  template <typename Done, typename OnTick>
  void waitUntil(Done done, OnTick onTick) {
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    auto last = UiClock::now();
    double lastWork = threadCpuMs();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      const auto now = UiClock::now();
      const double work = threadCpuMs();
      const double gap = std::chrono::duration<double, std::milli>(now - last).count();
      longestMs = std::max(longestMs, gap);
      longestWorkMs = std::max(longestWorkMs, work - lastWork);
      last = now;
      lastWork = work;
      onTick(gap);
      if (done()) loop.quit();
    });
    tick.start(10);
    if (!done()) loop.exec();
  }
  template <typename Done>
  void waitUntil(Done done) {
    waitUntil(done, [](double) {});
  }
  // Runs the event loop for `span`, as a user who waits to see the result.
  void runFor(std::chrono::milliseconds span) {
    const auto until = UiClock::now() + span;
    runUntil([&] { return UiClock::now() > until; });
  }
};

} // namespace veskar::bench
