#pragma once

#include "core/date_time.h"
#include "model/library/exam.h"
#include "model/school/committee_assignment.h"
#include "model/school/student.h"
#include "model/session/exam_result_v2.h"
#include "store/registry/database_model.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// What a correction needs of the rest of the system, as small interfaces: the
// application hands it the real records and folders, tests hand it fakes. Every call
// runs on the UI thread; a failure is thrown.
namespace veskar::correction {

// Local time now.
using Clock = std::function<veskar::DateTime()>;

// The active school; none when there is none.
using ActiveSchool = std::function<std::optional<store::DatabaseModel>()>;

// Every student of a school (the student records).
class SchoolStudents {
public:
  virtual ~SchoolStudents() = default;
  virtual std::vector<model::Student> getAll(const std::string& schoolId) const = 0;
};

// The students of a part of the school's structure: every node under `nodeId`, the
// node itself included, by sort order.
class ScopeStudents {
public:
  virtual ~ScopeStudents() = default;
  virtual std::vector<model::Student> getStudentsUnder(const std::string& schoolId,
                                                       const std::string& nodeId) const = 0;
};

// The saved correction sessions (box "scan_sessions").
class SessionRecords {
public:
  // A save made ready on a worker, for commit().
  struct PreparedSave {
    virtual ~PreparedSave() = default;
  };
  using Preparer = std::function<std::unique_ptr<PreparedSave>(
      const std::string& schoolId, const std::string& sessionId, nlohmann::ordered_json json)>;

  virtual ~SessionRecords() = default;
  // Writes a session's stored form (SavedScanSession::toJson) under "<schoolId>_<sessionId>".
  virtual void save(const std::string& schoolId, const std::string& sessionId,
                    nlohmann::ordered_json json) = 0;
  // A large session is written in two steps: the function this gives (asked for on the UI
  // thread) runs on a worker and does the costly part, commit() writes the outcome on the
  // UI thread and gives back what the store let go of (null when nothing), for the
  // caller to free on a worker too. By default the worker only hands the JSON on.
  virtual Preparer preparer() const;
  virtual std::shared_ptr<const nlohmann::ordered_json> commit(std::unique_ptr<PreparedSave> prepared);
  // The stored form of the session as the store holds it now, shared: it never changes
  // (a later write puts another in its place), so it may be read on any thread. Null
  // when there is none, and by default (nothing known: every save is written).
  virtual std::shared_ptr<const nlohmann::ordered_json> stored(const std::string& schoolId,
                                                               const std::string& sessionId) const;
  // Deletes the record and its preview folder.
  virtual void deleteSession(const std::string& schoolId, const std::string& sessionId) = 0;
};

// The finalised results (box "exam_results"): all in one write, a later result under the
// same key replacing an earlier one.
class ResultRecords {
public:
  // A write made ready on a worker, for commit().
  struct PreparedWrite {
    virtual ~PreparedWrite() = default;
  };
  using Preparer = std::function<std::unique_ptr<PreparedWrite>(std::vector<model::ExamResultV2> results)>;

  virtual ~ResultRecords() = default;
  virtual void saveAll(const std::vector<model::ExamResultV2>& results) = 0;
  // The results of a class written in two steps, as a large session is: the function this
  // gives (asked for on the UI thread) runs on a worker and does the costly part, commit()
  // writes the outcome on the UI thread and gives back what the store let go of, for the
  // caller to free on a worker too. By default the worker only hands the results on.
  virtual Preparer preparer() const;
  virtual std::vector<std::shared_ptr<const nlohmann::ordered_json>>
  commit(std::unique_ptr<PreparedWrite> prepared);
};

// The committee seats of a school's students (box "session_students").
class SeatAssignments {
public:
  virtual ~SeatAssignments() = default;
  virtual std::vector<model::CommitteeAssignment> getAll(const std::string& schoolId) const = 0;
};

// The exam's folder on disk, for the school of the given name.
class ExamDirectory {
public:
  virtual ~ExamDirectory() = default;
  virtual std::string examFolderPath(const std::string& schoolName, const model::Exam& exam) const = 0;
  // The scans folder inside the exam's folder.
  virtual std::string scansDirPath(const std::string& schoolName, const model::Exam& exam) const = 0;
  // The ids of the students whose sheets were printed for the exam, in print order.
  virtual std::vector<std::string> printedStudentIds(const std::string& schoolName,
                                                     const model::Exam& exam) const = 0;
};

} // namespace veskar::correction
