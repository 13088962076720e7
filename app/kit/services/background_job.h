#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <thread>

namespace veskar::kit {

// Work stopped at the user's request or because the screen that asked for it went away.
class JobCancelled : public std::runtime_error {
public:
  JobCancelled() : std::runtime_error("تم الإلغاء") {}
};

// Throws JobCancelled once `stop` is requested.
inline void throwIfStopped(const std::stop_token& stop) {
  if (stop.stop_requested()) throw JobCancelled();
}

// One piece of work on a thread of its own for a screen, which never makes the screen
// wait: destroying the job (with its screen) asks the work to stop and lets it finish on
// its own. The work hands answers to the UI thread through `post`; an answer is run only
// while the owner given to start() still lives.
class BackgroundJob {
public:
  using Post = std::function<void(std::function<void()>)>;
  using Work = std::function<void(std::stop_token stop, const Post& post)>;

  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  ~BackgroundJob();

  // Starts `work` on a new thread; a job still running from before is let go (asked to stop).
  void start(QObject* owner, Work work);
  // Asks the running work to stop; it ends at its next check.
  void cancel();
  bool cancelling() const { return thread_.joinable() && thread_.get_stop_token().stop_requested(); }

  // Waits (up to `limit`) for every job that was let go to end: the program calls this
  // before it exits, tests before their folders go.
  static bool waitForDetached(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
  void release();
  std::jthread thread_;
};

} // namespace veskar::kit
