#pragma once

#include "model/library/exam.h"
#include "model/session/saved_scan_session.h"
#include "store/record/record_store.h"
#include "students/student_results.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace veskar::students {

// What the results are made from. Failures are thrown to the caller.
class StudentResultsSource {
public:
  // The school's sessions and, when it has any, its exams.
  struct Read {
    std::vector<model::SavedScanSession> sessions;
    std::vector<model::Exam> exams;
    // What reading found and must be told on the UI thread (records quarantined); may be empty.
    std::function<void()> afterwards;
  };
  // A read made in two steps: taking what is needed here, on the UI thread, and the
  // function this gives, which does the costly rest on any thread.
  using Reader = std::function<Read()>;

  virtual ~StudentResultsSource() = default;
  virtual std::vector<model::SavedScanSession> sessions(const std::string& schoolId) const = 0;
  virtual std::vector<model::Exam> exams(const std::string& schoolId) const = 0;
  // By default everything is read here and the reader only hands it on.
  virtual Reader reader(const std::string& schoolId) const;
};

// Every student's corrected exams, derived from the school's saved correction sessions
// and its exams (nothing is stored per student).
class StudentResultsService {
public:
  // Over the session repository (box "scan_sessions") and the exam repository (box
  // "exams") of `recordStore`.
  explicit StudentResultsService(store::RecordStore& recordStore = store::RecordStore::instance());
  explicit StudentResultsService(std::shared_ptr<const StudentResultsSource> source);

  // Student id -> results, only students with at least one. Per student and exam the
  // paper of the session saved last wins (on equal times the paper met last). Without a
  // saved session the exams are not read. Read failures are thrown.
  std::map<std::string, StudentResultsSummary> loadForDatabase(const std::string& schoolId) const;
  // loadForDatabase in two steps: the reader (taken on the UI thread; failures thrown)
  // and the results made from what it reads (on any thread).
  StudentResultsSource::Reader reader(const std::string& schoolId) const { return source_->reader(schoolId); }
  static std::map<std::string, StudentResultsSummary> resultsOf(const StudentResultsSource::Read& read);

  static constexpr const char* kMissingExamTitle = "امتحان";

private:
  std::shared_ptr<const StudentResultsSource> source_;
};

} // namespace veskar::students
