#pragma once

// A long job held in the middle, and a window that must keep painting meanwhile.
//
// Qt splits the smooth scaling of a large picture over its shared thread pool and the
// painting thread waits for the pieces. On a one-core machine that pool has one thread:
// a long job of the program running there stalls every such paint until the job ends.
#include "support/wait.h"

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace veskar::testing {

// Qt's shared pool cut to one thread, as on a one-core machine; restored when this goes.
class OneThreadSharedPool {
public:
  OneThreadSharedPool() : before_(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
  ~OneThreadSharedPool() { QThreadPool::globalInstance()->setMaxThreadCount(before_); }
  OneThreadSharedPool(const OneThreadSharedPool&) = delete;
  OneThreadSharedPool& operator=(const OneThreadSharedPool&) = delete;

private:
  int before_;
};

// A point where a job waits until the test lets it go. A job held longer than a generous
// limit lets itself go (expired() then tells), so that a window stalled by the held job
// fails its test instead of hanging it. Jobs that may outlive the test's scope (a failed
// assertion leaves early) take the latch by shared pointer; going, it lets go and waits
// for the jobs inside hold() to leave it.
class JobLatch {
public:
  explicit JobLatch(std::chrono::seconds limit = std::chrono::seconds(60)) : limit_(limit) {}
  JobLatch(const JobLatch&) = delete;
  JobLatch& operator=(const JobLatch&) = delete;
  ~JobLatch() {
    std::unique_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return inside_ == 0; });
  }

  // On the job's thread: the job has come here; it waits until it is let go.
  void hold() {
    std::unique_lock lock(mutex_);
    held_ = true;
    ++inside_;
    changed_.notify_all();
    if (!changed_.wait_for(lock, limit_, [this] { return open_; })) {
      expired_ = true;
      open_ = true;
    }
    --inside_;
    changed_.notify_all();
  }
  void letGo() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }
  bool open() const {
    std::lock_guard lock(mutex_);
    return open_;
  }
  bool expired() const {
    std::lock_guard lock(mutex_);
    return expired_;
  }
  // Runs the event loop until the job waits here.
  void waitUntilHeld() const {
    veskar::test::waitUntil([this] { return held(); });
  }

private:
  const std::chrono::seconds limit_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool open_ = false;
  bool expired_ = false;
  int inside_ = 0;
};

// A picture Qt must scale smoothly to paint: large enough that Qt splits the scaling
// over its shared pool.
class SmoothScaledPicture : public QWidget {
public:
  explicit SmoothScaledPicture(QWidget* parent)
      : QWidget(parent), picture_(1600, 1200, QImage::Format_RGB32) {
    picture_.fill(Qt::darkCyan);
    setGeometry(0, 0, 320, 240);
    show();
    raise();
  }
  bool painted = false;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).drawImage(0, 0, picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painted = true;
  }

private:
  QImage picture_;
};

// Paints `window` whole, with a smoothly scaled picture in it, while `latch` holds a job:
// true when the paint ends with the job still held (a paint that waits for the job ends
// only once the latch has let itself go).
inline bool paintsWhileHeld(QWidget* window, const JobLatch& latch) {
  if (!latch.held() || latch.open()) return false;
  auto* picture = new SmoothScaledPicture(window);
  (void)window->grab();
  const bool stillHeld = !latch.open();
  const bool shown = picture->painted;
  delete picture;
  return shown && stillHeld;
}

} // namespace veskar::testing
