#pragma once

#include "correction/exam_correction_stats.h"
#include "model/library/exam.h"
#include "model/school/student.h"
#include "model/session/saved_scan_session.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/session/scan_session_repository_impl.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veskar::library {

// The students to whom some paper of the saved corrections is linked; designated
// key sheets never count, absent and cheater papers do.
struct ScanStats {
  std::set<std::string> scannedStudentIds;
};
ScanStats scanStatsOf(const std::vector<model::SavedScanSession>& sessions);

// The paths that are not answer-key sheets by name (a name containing "نموذج_الإجابة"
// or beginning with "answer_key."), in order. Only for print folders whose export left
// no list of the students' sheets it wrote.
std::vector<std::string> withoutAnswerKey(const std::vector<std::string>& paths);

// The first yyyy-mm-dd of a batch label as dd/mm/yyyy; the label unchanged without one.
std::string batchDateLabel(const std::string& label);

// What the folder page reads from the record store.
struct ExamFolderRecords {
  // The exam's saved correction, or none, read in two steps: asked for on the UI thread,
  // the read it gives runs on a worker (the decoding) and its afterwards on the UI thread.
  // A failure of either step is thrown.
  std::function<std::function<store::ScanSessionRepositoryImpl::ExamRead()>(const std::string& schoolId,
                                                                            const std::string& examId)>
      savedSession;
  // Finishes once the corrections' saves under way are written, so that the saved
  // correction is read as a correction just closed left it; none: nothing to wait for.
  std::function<QFuture<void>()> savesWritten;
  // The students under a structure node; a failure is thrown.
  std::function<std::vector<model::Student>(const std::string& schoolId, const std::string& nodeId)> roster;
  // Deletes a saved correction with its previews; a failure is thrown.
  std::function<void(const std::string& schoolId, const std::string& sessionId)> deleteSession;

  // Over the process-wide record store.
  static ExamFolderRecords standard();
};

// Folder and files the print-all flow prints: the students' sheets only.
struct PrintBatchPapers {
  std::filesystem::path folder;
  std::vector<std::string> paths;         // every sheet file to print, also one that has gone missing
  std::vector<store::ResultPaper> papers; // those of them found on disk
};

// What the last export to the print folder recorded: the students printed and the
// students' sheet files it wrote.
struct PrintedRecord {
  std::size_t studentIds = 0;
  std::vector<std::filesystem::path> sheetFiles;
};

// The derivations behind the controller's getters, over values read elsewhere.
// The student print batch is the first print batch that is not test sheets. Its
// students' sheets are the files the export recorded when it recorded them, else its
// files that are not key sheets by name; answer-key files never count. Its printed
// count is the number of printed-student ids when there are any (one PDF holds every
// student's sheets), else its number of students' sheet files.
correction::ExamCorrectionStats correctionStatsOf(const std::optional<store::ExamFolderContents>& contents,
                                                  const PrintedRecord& printed,
                                                  const std::optional<model::SavedScanSession>& saved);
PrintBatchPapers newestPrintBatchPapersOf(const std::optional<store::ExamFolderContents>& contents,
                                          const PrintedRecord& printed = {});
std::vector<store::PrintBatch> pendingBatchesOf(const std::vector<store::PrintBatch>& scans,
                                                const std::optional<model::SavedScanSession>& saved);
std::vector<model::Student> missingStudentsOf(const std::vector<model::Student>& roster,
                                              const std::optional<model::SavedScanSession>& saved);

// The state behind the folder page of one exam: its directory listing, its scanned
// batch, its saved correction and its roster, and the deletions the page confirms.
// Directory listings and the decoding of the saved correction run on a worker thread;
// the saved correction is taken from the record store once the corrections' saves under
// way are written. A reload keeps the previous values on screen until the new ones are
// stored; the reload that ends last wins.
class ExamFolderController : public QObject {
  Q_OBJECT
public:
  ExamFolderController(store::ExamFolderService directories, ExamFolderRecords records, std::string schoolId,
                       QObject* parent = nullptr);
  ~ExamFolderController() override;

  const std::optional<model::Exam>& exam() const { return exam_; }
  const std::optional<store::ExamFolderContents>& contents() const { return contents_; }
  const std::vector<store::PrintBatch>& scanBatches() const { return scanBatches_; }
  const std::optional<model::SavedScanSession>& savedSession() const { return savedSession_; }
  bool savedLoadFailed() const { return savedLoadFailed_; }
  const std::vector<model::Student>& roster() const { return roster_; }
  bool loading() const { return loading_; }
  const std::optional<std::string>& loadError() const { return loadError_; }
  const store::ExamFolderService& directories() const { return directories_; }
  const std::string& schoolId() const { return schoolId_; }
  // Reloads begun and not yet ended.
  int runningReloads() const { return running_; }

  void bootstrap(const model::Exam& exam);
  // `done` runs on the UI thread after the values were stored (or the load failed).
  void refresh(bool ensureFolder = false, std::function<void()> done = {});
  void updateExam(const model::Exam& exam);
  void retryAfterLoadError();
  // Deletes the saved correction, then reloads. Failures reach the caller.
  void deleteSaved(const model::SavedScanSession& session, std::function<void()> done = {});
  // Deletes each existing file (a failure is logged and counted; a missing file is
  // skipped), then reloads. Gives the number of failures.
  int deleteFiles(const std::vector<std::string>& paths, std::function<void()> done = {});
  // Deletes one batch folder of the exam's directory; reloads only when it went.
  bool deleteBatch(const store::PrintBatch& batch, std::function<void()> done = {});

  correction::ExamCorrectionStats correctionStats() const {
    return correctionStatsOf(contents_, printed_, savedSession_);
  }
  PrintBatchPapers newestPrintBatchPapers() const { return newestPrintBatchPapersOf(contents_, printed_); }
  bool correctionStarted() const { return !scanBatches_.empty() || savedSession_.has_value(); }
  std::vector<store::PrintBatch> pendingBatches() const {
    return pendingBatchesOf(scanBatches_, savedSession_);
  }
  std::vector<model::Student> missingStudents() const { return missingStudentsOf(roster_, savedSession_); }
  ScanStats scanStats() const { return savedSession_ ? scanStatsOf({*savedSession_}) : ScanStats{}; }

signals:
  void changed();

private:
  store::ExamFolderService directories_;
  ExamFolderRecords records_;
  std::string schoolId_;
  std::optional<model::Exam> exam_;
  std::optional<store::ExamFolderContents> contents_;
  std::vector<store::PrintBatch> scanBatches_;
  std::optional<model::SavedScanSession> savedSession_;
  bool savedLoadFailed_ = false;
  std::vector<model::Student> roster_;
  bool loading_ = true;
  std::optional<std::string> loadError_;
  int running_ = 0;
  PrintedRecord printed_;
};

// Two paths name the same folder: compared after normalising ("." segments and a
// trailing separator make no difference).
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace veskar::library
