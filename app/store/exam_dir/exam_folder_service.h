#pragma once

#include "model/library/exam.h"
#include "store/exam_dir/exam_folder_records.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::store {
class AppDirectories;
}

namespace veskar::store {

// The id of the exam an exam directory belongs to: the "id" of its "exam.json" or,
// without one, the "examId" of the scanner's side file; none when neither is readable.
std::optional<std::string> examDirectoryOwner(const std::filesystem::path& dir);

// The single authority on an exam's directory on disk: where it lies (the school's
// exams folder joined with the exam's sanitised name), its three step folders and
// fixed file names, the printed-students side file, the listings, renaming and
// deleting, and the move of older layouts into the current one. Every other part of
// the program takes exam paths from here.
//
// It holds the school's name and the folder layout it was made with, and is cheap to
// make. Every operation but the path getters blocks on the file system (the listings,
// moves and deletions belong off the UI thread). The path getters touch nothing;
// they throw store::DirectoryStateError while the folder layout is not initialised.
class ExamFolderService {
public:
  // The school's registered name; the exams folder comes from `directories`.
  explicit ExamFolderService(std::string schoolName);
  ExamFolderService(std::string schoolName, const store::AppDirectories& directories);

  // The exam name as a directory name: < > : " / \ | ? * and U+0000..U+001F become
  // "_", white space runs one space, the ends trimmed; empty gives "unnamed_exam"; a
  // name of dots only has each dot replaced by "_" (it would name the exams folder or
  // its parent); a name past 255 bytes is cut there between two letters.
  static std::string sanitize(std::string_view name);

  std::filesystem::path examsFolder() const;
  std::filesystem::path getExamFolderPath(const model::Exam& exam) const;
  std::filesystem::path getPrintDirPath(const model::Exam& exam) const;
  std::filesystem::path getScansDirPath(const model::Exam& exam) const;
  std::filesystem::path getResultsStatsDirPath(const model::Exam& exam) const;
  std::filesystem::path getOmrTestDirPath(const model::Exam& exam) const;
  std::filesystem::path getExamJsonPath(const model::Exam& exam) const;
  std::filesystem::path getPrintedStudentsPath(const model::Exam& exam) const;
  std::filesystem::path getAnswerKeyPath(const model::Exam& exam) const;

  // Creates the directory (its failure throws std::filesystem::filesystem_error and
  // leaves no folder made by this call behind) and any missing step folder (a failure
  // is logged and the next one tried), then moves older layouts into place. Safe to
  // run on every use, and beside another caller doing the same. Gives the directory.
  std::filesystem::path ensureExamFolder(const model::Exam& exam) const;

  // Ensures the directory and writes the exam record as "exam.json" (two-space
  // indentation). Failures throw. Gives the file.
  std::filesystem::path writeExamJson(const model::Exam& exam) const;

  // The ids in "printed_students.json" in the order their sheets were printed, each
  // once (its first place); empty when the file is missing or unreadable.
  std::vector<std::string> printedStudentIds(const model::Exam& exam) const;
  // The students' sheet files the last export to the print folder wrote, as full paths
  // in the order written; empty when the list is missing, unreadable or from an export
  // that did not record its files. Answer-key sheets are never among them.
  std::vector<std::filesystem::path> printedSheetFiles(const model::Exam& exam) const;
  // Ensures the directory (failures throw) and writes the ids in the given order with
  // the time of writing and the students' sheet files (kept relative to the print
  // folder); a failure of the write itself is only logged.
  void writePrintedStudents(const model::Exam& exam, const std::vector<std::string>& studentIds,
                            const std::vector<std::filesystem::path>& sheetFiles = {}) const;

  // The id of the exam whose directory is the one `exam`'s name leads to, read from its
  // "exam.json" (or, without one, from the scanner's side file); none when the directory
  // or both files are missing or unreadable.
  std::optional<std::string> directoryOwner(const model::Exam& exam) const;
  // The directory `exam`'s name leads to exists and names another exam as its owner.
  bool directoryBelongsToAnother(const model::Exam& exam) const;

  // The key sheet "answer_key" (.pdf, .png, .jpg, .jpeg) in the print folder, the old
  // correction folder or the directory itself, first found wins.
  std::optional<std::filesystem::path> findAnswerKeyFile(const model::Exam& exam) const;
  // The key sheet, the loose papers and the print and test batches. Failures throw.
  ExamFolderContents listContents(const model::Exam& exam) const;
  // The scanned images as one batch, or none.
  std::vector<PrintBatch> listScanSessionBatches(const model::Exam& exam) const;
  // The newest student-sheets PDF under the print folder or an older "Print_" folder.
  std::optional<PapersExportInfo> findLatestPapersExport(const model::Exam& exam) const;

  // Whether `newName` would take an existing directory other than the exam's own.
  bool nameConflicts(std::string_view newName,
                     std::optional<std::string_view> currentName = std::nullopt) const;
  // Moves the directory after a name change; throws ExamFolderNameConflict when the
  // new name is taken (nothing moves) and the file-system error when the move fails.
  void renameExamFolder(const model::Exam& newExam, const model::Exam& oldExam) const;
  // Deletes the directory with everything in it; failures are logged.
  void deleteExamFolder(const model::Exam& exam) const;
  // Deletes one folder strictly inside the exam's directory; false when refused,
  // missing, not a folder (a file or a link, left as it is) or failed.
  bool deletePrintBatch(const model::Exam& exam, const std::filesystem::path& dirPath) const;

private:
  // The exam's directory after checking it is a direct child of the exams folder.
  std::filesystem::path checkedExamFolder(const model::Exam& exam) const;

  std::string schoolName_;
  const store::AppDirectories* directories_;
};

} // namespace veskar::store
