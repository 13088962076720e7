#pragma once

#include "core/services/one_shot_timer.h"
#include "library/services/archive_service.h"
#include "library/services/folder_nav_controller.h"
#include "model/library/exam.h"
#include "model/library/exam_folder.h"
#include "model/library/external_file.h"
#include "store/exam_dir/exam_folder_service.h"

#include <QObject>

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veskar::store {
class ExamRepository;
class ExternalFileRepository;
class ExamFolderRepository;
} // namespace veskar::store

namespace veskar::library {

// Every write of the exam library is refused once one of its lists failed to load,
// so that a partly read library never overwrites the stored one.
class ExamsWriteBlockedException : public std::exception {
public:
  const char* what() const noexcept override { return "exam library writes are blocked"; }
};

// The three record lists of one school's exam library. Reads and writes throw on
// failure; a save replaces the school's whole list.
struct ExamLibraryStore {
  std::function<std::vector<model::Exam>(const std::string& schoolId)> loadExams;
  std::function<void(const std::string& schoolId, const std::vector<model::Exam>&)> saveExams;
  std::function<std::vector<model::ExternalFile>(const std::string& schoolId)> loadFiles;
  std::function<void(const std::string& schoolId, const std::vector<model::ExternalFile>&)> saveFiles;
  ExamFolderSource loadFolders;
  std::function<void(const std::string& schoolId, const std::vector<model::ExamFolder>&)> saveFolders;
};

// A store over the three repositories (which must outlive it).
ExamLibraryStore libraryStoreOf(store::ExamRepository& exams, store::ExternalFileRepository& files,
                                store::ExamFolderRepository& folders);

// What deleting a folder would remove.
struct FolderDeletionPreview {
  int subfolderCount = 0; // every folder below it
  std::vector<model::Exam> exams;
  std::vector<model::ExternalFile> files;
  bool isEmpty() const { return subfolderCount == 0 && exams.empty() && files.empty(); }
};

// The exam library of one school while the exams page is open: its exams, archived
// exams and external files, and every change to them and to the folder tree.
// Deleted exams and folders leave the store at once; their directories and files
// leave the disk when the 8-second undo window closes, or at dispose(); the directories
// are deleted on the workers. Everything else runs on the UI thread; failures of the
// store and the disk reach the caller.
class ExamsController : public QObject {
  Q_OBJECT
public:
  static constexpr int kUndoMilliseconds = 8000;

  struct Params {
    ArchiveService archive;
    std::string schoolId;
    ExamLibraryStore store;
    veskar::store::ExamFolderService directories;
    FolderNavController* folders = nullptr; // the shell's, not owned
    // External files are deleted from disk only inside this folder; none (or an
    // empty path): the user-data folder.
    std::optional<std::filesystem::path> userDataFolder;
    veskar::OneShotTimerFactory timers; // none: real timers
  };

  explicit ExamsController(Params params, QObject* parent = nullptr);
  ~ExamsController() override;

  const std::vector<model::Exam>& exams() const { return exams_; }
  const std::vector<model::Exam>& archivedExams() const { return archived_; }
  const std::vector<model::ExternalFile>& externalFiles() const { return files_; }
  bool isLoading() const { return loading_; }
  bool loadFailed() const { return ownLoadFailed_ || folders_->loadFailed(); }
  const std::optional<std::string>& examsLoadError() const { return examsLoadError_; }
  const std::optional<std::string>& filesLoadError() const { return filesLoadError_; }
  const std::string& schoolId() const { return params_.schoolId; }
  const veskar::store::ExamFolderService& directories() const { return params_.directories; }
  FolderNavController& folderNav() const { return *folders_; }

  std::vector<model::Exam> examsIn(const std::optional<std::string>& folderId) const;
  std::vector<model::ExternalFile> filesIn(const std::optional<std::string>& folderId) const;
  std::map<std::string, int> folderItemCounts() const;
  FolderDeletionPreview previewFolderDeletion(model::ExamFolder folder) const;
  std::set<std::string> properDescendantFolderIds(const std::string& folderId) const;
  bool nameConflicts(const std::string& newName, const std::optional<std::string>& currentName = {}) const;
  bool hasPendingExamDeletion(const std::string& examId) const { return pendingExams_.count(examId) != 0; }

  void load();
  void addExam(model::Exam exam);
  model::Exam duplicateExam(model::Exam exam);
  // Throws ExamFolderNameConflict when the new name is another exam's directory.
  void updateExam(std::string id, model::Exam updated,
                  const std::optional<model::Exam>& previous = std::nullopt);
  void syncExamFolder(model::Exam exam);
  void deleteExam(model::Exam exam);
  bool undoDeleteExam(const std::string& id);
  void archiveExam(model::Exam exam);
  void restoreExam(model::Exam exam);
  void deleteArchivedExam(model::Exam exam);
  // Puts a changed archived exam in place of its archive entry.
  void updateArchivedExam(model::Exam exam);

  void createFolder(const std::string& name, const std::optional<std::string>& parentId);
  void renameFolder(model::ExamFolder folder, const std::string& name);
  void moveFolder(model::ExamFolder folder, const std::optional<std::string>& parentId);
  void reorderFolder(model::ExamFolder folder, bool up);
  void deleteFolder(model::ExamFolder folder);
  bool undoDeleteFolder(const std::string& folderId);

  void deleteFile(model::ExternalFile file);
  void moveFile(model::ExternalFile file, const std::optional<std::string>& folderId);
  void renameFile(model::ExternalFile file, const std::string& name);

  // Carries out every pending deletion at once and stops notifying.
  void dispose();

signals:
  void changed();

private:
  struct PendingExam {
    model::Exam exam;
    std::unique_ptr<veskar::OneShotTimer> timer;
  };
  struct PendingFolder {
    std::vector<model::ExamFolder> folders;
    std::vector<model::Exam> exams;
    std::vector<model::ExternalFile> files;
    std::unique_ptr<veskar::OneShotTimer> timer;
  };

  void notify();
  void guardWrite() const;
  void saveExams();
  void saveFiles();
  void saveFolders(const std::vector<model::ExamFolder>& folders);
  void loadArchived();
  void loadFiles();
  void reloadTree();
  std::unique_ptr<veskar::OneShotTimer> startTimer(std::function<void()> fire);
  void finalizeExam(const std::string& id);
  void finalizeFolder(const std::string& id);
  // Deletes the exam's directory unless a live exam still maps to it.
  void deleteDirectoryOf(const model::Exam& exam) const;
  void deleteFileQuietly(const std::string& path) const;
  bool directoryBelongsToAnother(const model::Exam& exam) const;
  void adoptDirectory(const model::Exam& updated, const model::Exam& previous) const;

  Params params_;
  FolderNavController* folders_;
  std::vector<model::Exam> exams_;
  std::vector<model::Exam> archived_;
  std::vector<model::ExternalFile> files_;
  bool loading_ = true;
  bool ownLoadFailed_ = false;
  bool disposed_ = false;
  std::optional<std::string> examsLoadError_;
  std::optional<std::string> filesLoadError_;
  std::map<std::string, PendingExam> pendingExams_;
  std::map<std::string, PendingFolder> pendingFolders_;
};

// Deletes the exam's directory on the program's workers; a failure is logged there.
// Until it has ended, settleExamFolderDeletion of the same name waits for it, so that
// nothing written under that name afterwards is deleted with it. UI thread only.
void deleteExamFolderOnWorkers(const store::ExamFolderService& directories, const model::Exam& exam);
void settleExamFolderDeletion(const store::ExamFolderService& directories, const std::string& examName);

// The copy of an exam: a new id, the name "X (نسخة)" (then "X (نسخة) (2)", ...)
// that `taken` does not refuse, and now as its creation time.
model::Exam duplicateExamWithName(const model::Exam& exam,
                                  const std::function<bool(const std::string&)>& taken);

} // namespace veskar::library
