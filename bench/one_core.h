#pragma once

// A school's older computer has one processor core: the part a benchmark times runs
// with every thread of the process on one core, whatever cores the set-up used.

#include <sched.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace veskar::bench {

// Keeps every thread of the process, and so every thread started meanwhile, on the core
// the UI thread runs on now; gives them back the cores they had after.
class OneCore {
public:
  OneCore() {
    CPU_ZERO(&before_);
    sched_getaffinity(0, sizeof before_, &before_);
    const int core = sched_getcpu();
    if (core < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    pinned_ = setAll(one);
  }
  ~OneCore() { setAll(before_); }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  bool pinned() const { return pinned_; }

private:
  static bool setAll(const cpu_set_t& cores) {
    bool all = true;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec))
      all = sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cores, &cores) == 0 && all;
    return all && !ec;
  }
  cpu_set_t before_;
  bool pinned_ = false;
};

} // namespace veskar::bench
