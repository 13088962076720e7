#pragma once

// A print port that records what would have gone to the printer: each document set up
// (its job name and bytes) and how many pages were drawn; can refuse or fail a job and
// can be told how many pages each document has.
#include "sheet/services/pdf_printer.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace veskar::testing {

class RecordingPrinter : public sheet::PdfPrinter {
public:
  struct Job {
    std::string name;
    QByteArray bytes;
    int pagesDrawn = 0;
  };

  bool setUp(const QByteArray& pdf, const QString& jobName) override {
    std::lock_guard lock(mutex_);
    if (static_cast<int>(jobs_.size()) == failOnJob) throw std::runtime_error("printer gone");
    jobs_.push_back({jobName.toStdString(), pdf, 0});
    return !declineAll;
  }
  void printPages(const std::function<bool()>& cancelled,
                  const std::function<void(int, int)>& onPage) override {
    for (int page = 1; page <= pagesPerJob; ++page) {
      if (cancelled()) return;
      if (pageHook) pageHook(page);
      {
        std::lock_guard lock(mutex_);
        ++jobs_.back().pagesDrawn;
      }
      onPage(page, pagesPerJob);
    }
  }

  std::vector<Job> jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& j : jobs())
      out.push_back(j.name);
    return out;
  }

  int failOnJob = -1;      // setUp of this job (0-based) throws
  bool declineAll = false; // every print dialog is closed without printing
  int pagesPerJob = 1;
  std::function<void(int page)> pageHook; // runs on the drawing thread before each page

private:
  mutable std::mutex mutex_;
  std::vector<Job> jobs_;
};

} // namespace veskar::testing
